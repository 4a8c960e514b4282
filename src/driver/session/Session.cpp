// The session of one run: construction from the configuration, the run's state and message
// routing through host callback 0. The run modes over the compilation units are the run
// driver's (SessionRunModes.cpp).
#include "driver/session/Session.h"

#include "config/AmsConfig.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/VersionInfo.h"
#include "workdb/CppSQLite3Exception.h"

namespace {

// Called from the constructor's initializer list, so that a missing configuration raises its error
// before the work database is built or config_ is dereferenced.
const AmsConfig& requireConfig(const std::unique_ptr<AmsConfig>& config)
{
    if (!config) raiseError(VLX_MSG(InternalSessionWithoutConfiguration));
    return *config;
}

std::string configuredDatabasePath(const AmsConfig& config)
{
    const std::string& path = config.designDatabase;
    return path.empty() ? std::string("work.db") : path;
}

} // namespace

// Members are initialized in the order the class declares them, not the order written here.
// workDatabase_ reads the path from config_ and takes console_, so both must stay declared before
// it.
Session::Session(std::unique_ptr<AmsConfig> config, const std::string& home,
    const HostCallbacks* callbacks, bool forceAms, bool openDatabase)
    : config_(std::move(config)), diagnostics_(callbacks),
      workDatabase_(configuredDatabasePath(requireConfig(config_)), console_)
{
    config_->setConsole(console_);
    options_ = std::make_unique<CompilerOptions>();
    options_->setConsole(console_);
    // diagnostics_ gets a plain pointer while options_ keeps ownership; the destructor has to take
    // the pointer back.
    diagnostics_.setOptions(options_.get());
    options_->setHomeDirectory(home);
    includePath_.addInstallationHome(home);
    versionText_ = versionInfo().version + "." + versionInfo().buildDate;
    // Without openDatabase the database object exists with its path set but is not opened here.
    if (openDatabase) workDatabase_.openOrCreate();
    forceAms_ = forceAms;
}

Session::~Session()
{
    // Detached before the options are freed, so that a failure reported while the database closes
    // cannot reach them through diagnostics_.
    diagnostics_.setOptions(nullptr);
    options_.reset();
    try {
        workDatabase_.close();
    } catch (const CppSQLite3Exception& error) {
        // A destructor must not throw: report the database error as the database layer does.
        workDatabase_.reportFailure(error);
    }
}

bool Session::isAmsMode() const
{
    // forceAms_ can only switch the mode on: when it is false, the parsed settings decide.
    return forceAms_ || options_->settings().amsEnabled();
}

bool Session::prepare()
{
    for (const std::string& dir : options_->includeDirs()) includePath_.addUserDirectory(dir);
    // Only ever sets the flag: when not all currents are output, an earlier setting stays as it
    // is.
    if (options_->allCurrentsForOutput()) options_->settings().setNoNodeAliasing(true);
    return true;
}

bool Session::overrideMode() const
{
    // Parameter overrides or module suffixes are each enough; control parameter overrides do not
    // count.
    return !options_->settings().paramOverrides().empty() ||
        !options_->settings().moduleSuffixes().empty();
}

void Session::sendMessage(const std::string& text) const
{
    diagnostics_.message(text);
}

void Session::vstatus(int level, const char* format, va_list args)
{
    diagnostics_.vstatus(level, format, args);
}

void Session::status(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The va_list is used up by this one call; a second use would need a va_copy made beforehand.
    vstatus(level, format, args);
    va_end(args);
}

void Session::vwarning(const DiagnosticLocation* location, const char* format, va_list args)
{
    diagnostics_.vwarning(location, format, args);
}

void Session::warning(const DiagnosticLocation* location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vwarning(location, format, args);
    va_end(args);
}

void Session::warningText(
    const MessageEntry* row, const DiagnosticLocation* location, const std::string& text)
{
    diagnostics_.warningText(row, location, text);
}
