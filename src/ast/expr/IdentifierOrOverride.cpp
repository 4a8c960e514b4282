// Command-line parameter overrides of identifiers: the value text is checked before it becomes
// a constant, since it goes into the generated code as written.
#include "ast/expr/IdentifierOrOverride.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

namespace {

// Moves `at` past the decimal digits there; answers how many it passed.
std::size_t skipDigits(const std::string& text, std::size_t& at)
{
    std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - start;
}

// Moves `at` past a sign there, if any.
void skipSign(const std::string& text, std::size_t& at)
{
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
}

// [+-]digits, the whole text.
bool isIntegerText(const std::string& text)
{
    std::size_t at = 0;
    skipSign(text, at);
    return skipDigits(text, at) > 0 && at == text.size();
}

// [+-](digits[.digits] | .digits)[(e|E)[+-]digits], the whole text; digits after a point that
// follows digits are optional.
bool isRealSyntax(const std::string& text)
{
    std::size_t at = 0;
    skipSign(text, at);
    if (skipDigits(text, at) > 0) {
        if (at < text.size() && text[at] == '.') {
            ++at;
            skipDigits(text, at);
        }
    } else {
        if (at >= text.size() || text[at] != '.') return false;
        ++at;
        if (skipDigits(text, at) == 0) return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        skipSign(text, at);
        if (skipDigits(text, at) == 0) return false;
    }
    return at == text.size();
}

// The value of a decimal integer text that fits an int.
bool readInteger(const std::string& text, int& value)
{
    if (!isIntegerText(text)) return false;
    errno = 0;
    char* end = nullptr;
    long long read = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || read < std::numeric_limits<int>::min() ||
        read > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(read);
    return true;
}

// Whether the text is a finite decimal real number.
bool isRealText(const std::string& text)
{
    if (!isRealSyntax(text)) return false;
    errno = 0;
    double value = std::strtod(text.c_str(), nullptr);
    return errno == 0 && std::isfinite(value);
}

} // namespace

bool isNumericOverrideText(const std::string& text)
{
    bool realForm = text.find_first_of(".eE") != std::string::npos;
    int value = 0;
    return realForm ? isRealText(text) : readInteger(text, value);
}

GenericExpr* makeIdentifierOrOverride(TreeHost* context, const char* name, SelectList* indices,
    const std::map<std::string, std::string>* moduleOverrides, const SourceLocation& location)
{
    std::unique_ptr<SelectList> ownedIndices(indices);
    if (name != nullptr && moduleOverrides != nullptr) {
        auto entry = moduleOverrides->find(name);
        if (entry != moduleOverrides->end()) {
            const std::string& text = entry->second;
            bool realForm = text.find_first_of(".eE") != std::string::npos;
            int value = 0;
            if (!realForm && readInteger(text, value))
                return new IntegerConst(context, value, location, nullptr);
            if (realForm && isRealText(text))
                return new RealConst(context, context->internText(text), location, nullptr);
            raiseCompileError(
                location, VLX_MSG(InvalidValueParameterGivenXparam), text.c_str(), name);
        }
    }
    return new SymbolicIdentifier(context, name, ownedIndices.release(), location, nullptr);
}

} // namespace VLX
