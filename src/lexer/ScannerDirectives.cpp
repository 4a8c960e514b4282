// Actions of the scanner's directive rules: macro definitions, actual arguments of macro uses,
// conditional compilation, undef, resetall, the include line and the ignored or unsupported
// Verilog directives. Each runs after the rule setup of the generated scanner.
#include "lexer/Scanner.h"

#include "driver/session/CompilationUnit.h"
#include "driver/session/Session.h"
#include "lexer/FrontEndMessages.h"
#include "lexer/MacroItem.h"
#include "lexer/MacroMessages.h"
#include "lexer/Preprocessor.h"
#include "lexer/ScannerHost.h"

namespace VLX {

namespace {
std::string matchedText(const Scanner& scanner, int dropAtEnd = 0, int dropAtStart = 0)
{
    int length = scanner.YYLeng() - dropAtEnd - dropAtStart;
    return std::string(
        scanner.YYText() + dropAtStart, static_cast<size_t>(length > 0 ? length : 0));
}
} // namespace

// ---- define -----------------------------------------------------------------------------------

void Scanner::directiveDefine()
{
    m_preprocessor->beginDefine();
    setStartCondition(SC_DEFINE_NAME);
}

void Scanner::defineName(bool withFormals)
{
    m_preprocessor->startDefinition(m_context, matchedText(*this, withFormals ? 1 : 0));
    setStartCondition(withFormals ? SC_DEFINE_FORMALS : SC_DEFINE_BODY);
}

void Scanner::defineNameInvalid()
{
    Macro::errDefineSyntax(m_context, "Invalid identifier");
}

void Scanner::defineFormal()
{
    std::string name = matchedText(*this);
    m_preprocessor->addFormalArgument(m_context, name, name);
}

void Scanner::defineFormalComma()
{
    m_preprocessor->formalComma(m_context);
}

void Scanner::defineFormalsClose()
{
    if (m_preprocessor->closeFormalList(m_context)) setStartCondition(SC_DEFINE_BODY);
}

void Scanner::defineFormalsIllegal()
{
    Macro::errDefineSyntax(m_context, "illegal character, '" + matchedText(*this) + "'");
}

void Scanner::defineBodyText()
{
    m_preprocessor->addBodyText(matchedText(*this));
}

void Scanner::defineBodyIdentifier()
{
    m_preprocessor->addBodyIdentifier(matchedText(*this));
}

void Scanner::defineBodyMacroUse(bool withParenthesis)
{
    std::string name = matchedText(*this, withParenthesis ? 1 : 0, 1);
    noteMacroCall("`" + name);
    if (m_preprocessor->useInDefinition(name, m_context, matchedText(*this), withParenthesis) &&
        m_preprocessor->currentUse())
        setStartCondition(SC_MACRO_ARGS);
}

// ---- actual arguments of a use ------------------------------------------------------------------

void Scanner::macroArgumentComma()
{
    m_preprocessor->argumentComma(m_context);
}

void Scanner::macroArgumentText()
{
    if (m_preprocessor->isDefining())
        m_preprocessor->addDefinitionArgumentText(matchedText(*this));
    else
        m_preprocessor->addArgumentText(m_context, matchedText(*this));
}

void Scanner::macroArgumentRun()
{
    if (!m_preprocessor->isDefining()) {
        // Text outside a definition joins the argument's text as it comes.
        m_preprocessor->addArgumentText(m_context, matchedText(*this));
        return;
    }
    // Inside a definition each byte counts on its own: the bytes of a name gather into a name
    // that may be a formal argument.
    const char* text = YYText();
    for (int i = 0; i < YYLeng(); ++i)
        m_preprocessor->addDefinitionArgumentText(std::string(1, text[i]));
}

void Scanner::macroArgumentClose()
{
    Macro::InstanceItem* closed = nullptr;
    if (m_preprocessor->isDefining()) {
        if (m_preprocessor->closeUse(m_context, &closed) && closed && !m_preprocessor->currentUse())
            setStartCondition(SC_DEFINE_BODY);
        return;
    }
    // An enclosing use still collecting its arguments keeps the scanner in MACRO_ARGS.
    if (!m_preprocessor->closeUse(m_context, &closed) || !closed || m_preprocessor->currentUse())
        return;
    // The text is built piece by piece, in a string that keeps its room from one use to the next.
    std::string& text = m_preprocessor->expansionBuffer();
    text.assign(1, ' ');
    Macro::expandWithoutBindings(closed, m_context, text);
    text += ' ';
    pushExpansion(closed->name(), text);
    m_preprocessor->dropExpandedUse(closed);
}

void Scanner::macroArgumentBackquote()
{
    // The nested use is read by the use rules of INITIAL (or INCLUDE_ARG), which come back here
    // while the outer use still collects arguments.
    pushBackChar('`');
    m_column -= 1;
    if (m_macroUseInInclude) {
        m_macroUseInInclude = false;
        setStartCondition(SC_INCLUDE_ARG);
    } else {
        setStartCondition(SC_INITIAL);
    }
}

void Scanner::pushExpansion(const std::string& macroName, const std::string& text)
{
    rewriteSourceLines(macroName, text);
    pushBackText(text);
    if (m_macroUseInInclude) {
        m_macroUseInInclude = false;
        setStartCondition(SC_INCLUDE_ARG);
    } else {
        setStartCondition(SC_INITIAL);
    }
}

// ---- conditional compilation ----------------------------------------------------------------

void Scanner::directiveIfdef(bool negated)
{
    m_conditionalDepth += 1;
    m_elseSeen.push_back(false);
    pushStartCondition(negated ? SC_IFNDEF_NAME : SC_IFDEF_NAME);
}

void Scanner::conditionalName(bool negated)
{
    bool defined = m_preprocessor->findMacro(matchedText(*this)) != nullptr;
    setStartCondition(defined != negated ? SC_INITIAL : SC_SKIP_BRANCH);
}

void Scanner::invalidIdentifier()
{
    Macro::errInvalidIdentifier(m_context);
}

void Scanner::nestedConditional()
{
    m_conditionalDepth += 1;
    m_elseSeen.push_back(false);
    pushStartCondition(SC_SKIP_REST);
}

void Scanner::directiveElse()
{
    if (m_conditionalDepth < 1 || m_elseSeen.empty()) Macro::errUnmatchedElse(m_context);
    if (m_elseSeen.back()) Macro::errDuplicateElse(m_context);
    m_elseSeen.back() = true;
    switch (startCondition()) {
    case SC_SKIP_BRANCH:
        setStartCondition(SC_INITIAL);
        break;
    case SC_INITIAL:
        setStartCondition(SC_SKIP_BRANCH);
        break;
    default: // SKIP_REST stays
        break;
    }
}

void Scanner::directiveElsif()
{
    if (m_conditionalDepth < 1 || m_elseSeen.empty()) Macro::errUnmatchedElse(m_context);
    if (m_elseSeen.back()) Macro::errDuplicateElse(m_context);
    m_elseSeen.back() = false;
    setStartCondition(startCondition() == SC_SKIP_BRANCH ? SC_ELSIF_NAME : SC_SKIP_REST);
}

void Scanner::directiveEndif()
{
    m_endifJustSeen = true;
    if (m_conditionalDepth == 0 || m_elseSeen.empty()) Macro::errUnmatchedEndif(m_context);
    m_conditionalDepth -= 1;
    m_elseSeen.pop_back();
    popStartCondition();
}

void Scanner::skippedCode()
{
    Macro::warnSkippedCode(m_context, matchedText(*this));
}

// ---- undef, resetall ----------------------------------------------------------------------------

void Scanner::directiveUndef()
{
    m_undefNameCount = false;
    pushStartCondition(SC_UNDEF_NAME);
}

void Scanner::undefName()
{
    if (m_undefNameCount) Macro::errUndefMultipleArguments(m_context);
    m_undefNameCount = true;
    std::string name = matchedText(*this);
    if (isReservedDirective(name)) {
        Macro::warnUndefDirective(m_context, name);
        return;
    }
    if (hasReservedMacroPrefix(name)) {
        Macro::warnUndefReservedMacro(m_context, name);
        if (Macro::isStrict(m_context)) return;
    }
    m_preprocessor->undefine(name, m_context, name);
}

void Scanner::directiveResetall()
{
    echoText(YYText());
    m_preprocessor->clearMacroTables();
    m_context->unit().resetDefaultTransition(m_tokenLocation);
}

// ---- include line -------------------------------------------------------------------------------

void Scanner::directiveInclude()
{
    echoText("`include");
    setStartCondition(SC_INCLUDE_ARG);
    m_includeStringCount = 0;
    m_includeName.clear();
    m_includeLineComment = false;
}

int Scanner::includeOnIncludeLine()
{
    // A second include directive on the line of the first: without -strict the first file is
    // included now and the word is read again after it; otherwise the word is dropped.
    if (m_includeStringCount != 1 || m_context->session().isStrict()) return -1;
    pushBackText("`include");
    echoText("`include");
    // The line goes on after the included file: its number stays, and it is not captured again.
    std::string name;
    name.swap(m_includeName);
    include(name);
    m_includedMidLine = true;
    m_includeStringCount = 0;
    return 0;
}

// ---- other directives ---------------------------------------------------------------------------

void Scanner::defaultFunctionTypeAnalog()
{
    Macro::errKeywordNotImplemented(m_context, matchedText(*this));
}

void Scanner::unsupportedDirective()
{
    if (m_context->unit().isAmsMode()) return;
    Macro::errVerilog2001Directive(m_context, matchedText(*this));
}

} // namespace VLX
