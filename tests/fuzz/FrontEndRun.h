// One run of the compiler's front end over a source text, in process, for the fuzz target: the
// text becomes the only input file of a fresh session in a private directory and goes through
// the preprocess-only pass (what "-E" runs) and then the compile that "-S" runs, through to the
// modules stored in a work database of that directory. Compile errors are the expected outcome
// of most inputs; anything else that escapes is a fault and ends the process.
#pragma once

#include <string>

class FrontEndRun {
public:
    // Creates the private directory (with an installation home holding the standard headers and
    // an empty configuration folder) and changes into it.
    FrontEndRun();
    ~FrontEndRun();
    FrontEndRun(const FrontEndRun&) = delete;
    FrontEndRun& operator=(const FrontEndRun&) = delete;

    // Runs the text through the front end; the messages of the run are returned.
    std::string run(const std::string& text);

private:
    void preprocessPass(const std::string& source);
    void compilePasses(const std::string& source);

    std::string directory_;
    std::string home_;
};
