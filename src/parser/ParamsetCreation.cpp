// Creation of paramsets from the grammar's lists.
#include "parser/ParamsetCreation.h"

#include "driver/session/CompilationUnit.h"
#include "module/Design.h"
#include "parser/ParseContext.h"

namespace VLX {

// Creates a paramset, files it in the design and elaborates it. The index is the count before
// filing, so the first paramset gets 0 and the third gets 2; elaboration runs when the design
// already holds the paramset.
ParamsetRep* createParamset(ParseContext& context, const char* name, const char* moduleName,
    ItemList* declarations, ParamsetStatementList* statements)
{
    Design& design = *context.unit().design();
    auto* paramset = new ParamsetRep(&context, context.sourceFileId(), name, moduleName,
        declarations, statements, static_cast<int>(design.paramsets().size()));
    design.addParamset(paramset);
    paramset->elaborate();
    return paramset;
}

} // namespace VLX
