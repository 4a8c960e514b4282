// Construction of declared symbols with their C identifiers, and the symbol's derived texts.
#include "module/Symbol.h"

#include "ast/expr/GenericExpr.h"
#include "driver/ground/CIdentifierSet.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/TopItem.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The block path of a key declared inside named blocks: the key without the blank and the
// name at its end; empty at module level.
std::string blockPathOf(const std::string& key, const std::string& name)
{
    if (key.size() <= name.size() + 1 || key == name) return std::string();
    if (key.compare(key.size() - name.size(), name.size(), name) != 0) return std::string();
    return key.substr(0, key.size() - name.size() - 1);
}

} // namespace

Symbol::Symbol(const SymbolNaming& naming, std::string name, std::string key, int kind,
    StatementRep* namedBlock, TopItem* owner, TopItem* declaringItem, GenericExpr* initial,
    bool plainCName)
    : key_(std::move(key)), name_(std::move(name)), kind_(kind), namedBlock_(namedBlock),
      owner_(owner), declaringItem_(declaringItem), initial_(initial), plainCName_(plainCName)
{
    if (!naming.identifiers) return;
    CIdentifierSet& identifiers = *naming.identifiers;
    switch (naming.mode) {
    case 1:
        cIdentifier_ = identifiers.readable(name_, plainCName_);
        break;
    case 2:
        if (declaringItem_) {
            cIdentifier_ = identifiers.pathed(symbolKindPrefix(kind_), "", name_, plainCName_);
        } else {
            std::string path = blockPathOf(key_, name_);
            std::string scope = (owner_ && owner_->name() ? owner_->name() : "") +
                (path.empty() ? std::string("_") : path);
            cIdentifier_ = identifiers.pathed(symbolKindPrefix(kind_), scope, name_, plainCName_);
        }
        break;
    default:
        cIdentifier_ = identifiers.numbered();
        break;
    }
    if (naming.debug) naming.console.toOutput(name_ + " ==> " + cIdentifier_ + "\n", false);
}

std::string Symbol::hierarchicalName() const
{
    if (!hierarchicalName_.empty()) return hierarchicalName_;
    std::string path = blockPathOf(key_, name_);
    if (path.empty()) return key_;
    for (char& c : path)
        if (c == ' ') c = '.';
    return path + "." + name_;
}

std::string Symbol::initialValueText() const
{
    // An integer takes a real initial value rounded to the nearest, halves away from zero.
    if (initial_)
        return kind_ == SymbolInteger && initial_->valueType() == ValueReal
            ? initial_->toIntegerCText()
            : initial_->toCText();
    return kind_ == SymbolString ? std::string("\"\"") : std::string("0");
}

} // namespace VLX
