# The stages of the compiler, from the ground up: the one list of its layering. The build makes
# from it each stage's library, its include view and its links, and the link checks; the include
# probes of the tests (tests/CMakeLists.txt) and scripts/upward-symbols.sh (through
# <build>/stages.txt) read it too.
#
#   vlx_stage(NAME KIND [VIEW entry...] [ON stage...] [LIBS target...] [SOURCES file...]
#             [PROBE header...])
#
# KIND says where the library stands:
#   ARCHIVE  a static library of its own below the compiler's main library (vlxcore), which
#            links it; its folder makes it (vlx_stage_library)
#   CORE     a library of objects that goes into the main library, made here; its folders add
#            their files to it
#   ABOVE    a static library above the main library, which it links; it reads all of src/, and
#            its folder makes it (vlx_stage_library)
# VIEW lists the folders and single headers of src/ that the stage's include view holds; the
# stage reads them and the views of the stages it stands on, directly or not, and nothing else.
# ON names the stages it stands on, listed before it; LIBS the outside libraries it links.
# SOURCES are files of another stage's folder that this stage compiles (their folder hands them
# over through vlx_stage_sources). PROBE names headers of the stage for the include probes: with
# a stage's include path, those of the stages it stands on are found and no other stage's are.
# All paths are relative to src/.

# The platform layer: paths over std::filesystem. It includes nothing of the compiler.
vlx_stage(vlxplatform ARCHIVE VIEW platform PROBE platform/Path.h)

# The driver's ground: message formatting and diagnostics, source locations, the command-line
# options and settings, paths and text helpers, and the root of the syntax tree. It includes
# nothing above it and is the lowest library of the compiler.
vlx_stage(vlxground ARCHIVE
  VIEW driver/ground
  PROBE driver/ground/Diagnostics.h driver/ground/TopItem.h driver/ground/DeclItem.h
        driver/ground/NameOrigin.h driver/ground/CompilerOptions.h driver/ground/PathHelpers.h
        driver/ground/Console.h)

# The configuration: the "ams.cfg" files and the queries on them.
vlx_stage(vlxconfig ARCHIVE VIEW config ON vlxground
  PROBE config/AmsConfig.h config/ConfigQueries.h)

# The work database: the SQLite layer, the stored sources and their protection.
vlx_stage(vlxworkdb ARCHIVE VIEW workdb ON vlxground LIBS SQLite::SQLite3 PkgConfig::CRYPTOPP
  PROBE workdb/WorkDatabase.h)

# The model library: the stored module database, the structure reader and the tool chain that
# builds a model library.
vlx_stage(vlxmodellib ARCHIVE VIEW modellib ON vlxground vlxconfig vlxworkdb
  LIBS Boost::filesystem Boost::system Boost::thread Boost::serialization Threads::Threads
  PROBE modellib/ModuleDatabase.h)

# The session with the run-wide state it keeps, and the compilation units and source files as
# the front end reads them (the unit's tables and file hash), below every stage that reaches
# them through a parse context.
vlx_stage(vlxsession ARCHIVE
  VIEW driver/session
  ON vlxground vlxconfig vlxworkdb
  PROBE driver/session/Session.h driver/session/CompilationUnit.h driver/session/SourceFile.h)

# The scanner and the preprocessor, below the parser. They reach their parse context through
# ScannerHost and the run through the session.
vlx_stage(vlxlexer ARCHIVE VIEW lexer ON vlxground vlxsession vlxconfig vlxworkdb
  PROBE lexer/Scanner.h lexer/ScannerHost.h lexer/Preprocessor.h)

# The stages from the syntax tree to the grammar make the compiler's main library. The
# operations of the tree's classes that belong to a higher stage (their data flow, derivatives
# and code, and what needs the function classes) are defined in that stage's folder, so the
# classes' tables name symbols of the stages above: all of them go into the one archive vlxcore,
# in which every such name is found. Boost and the other outside libraries come in with it.
#
# The expressions (ast/expr/); the driver's parts that read the syntax tree or the parse context
# (the default-transition directive of a unit, the base of the stored design units, which frees
# their parse-time allocations, and the message operations at the names of a parse context); and
# the module's records that the tree holds and tests: symbol kinds and symbols (an analog
# function keeps a symbol table of its own), branches and the guards of conditional
# contributions.
vlx_stage(vlxexpr CORE
  VIEW ast/expr module/SymbolKind.h module/Symbol.h module/Branch.h module/IfBranchGuard.h
  ON vlxplatform vlxground vlxconfig vlxworkdb vlxmodellib vlxsession
  LIBS Boost::filesystem Boost::system Boost::thread Boost::serialization SQLite::SQLite3
       PkgConfig::CRYPTOPP PkgConfig::TINYXML Threads::Threads
  SOURCES module/SymbolKind.cpp module/Symbol.cpp
  PROBE ast/expr/GenericExpr.h module/Symbol.h module/SymbolKind.h module/Branch.h
        module/IfBranchGuard.h)
# The statements, declarations, events, generate constructs, analog functions and system tasks.
vlx_stage(vlxstmt CORE VIEW ast/stmt ON vlxexpr PROBE ast/stmt/StatementRep.h)
# The modules, paramsets and the design.
vlx_stage(vlxmodule CORE VIEW module ON vlxstmt
  PROBE module/ModuleRep.h module/ParamsetRep.h module/Design.h)
# System, math and user functions and the analog operators.
vlx_stage(vlxfunctions CORE VIEW functions ON vlxmodule
  PROBE functions/FunctionCall.h functions/AnalogOperator.h)
# Data flow and derivatives.
vlx_stage(vlxderiv CORE VIEW deriv ON vlxfunctions
  PROBE deriv/FlowContext.h deriv/ddx/Differentiator.h deriv/VarDepState.h)
# The C text of expressions, statements and modules.
vlx_stage(vlxcodegen CORE VIEW codegen ON vlxderiv
  PROBE codegen/ModuleCodeGen.h codegen/expr/CodeValue.h)
# The end of a module, which runs the stages above on it in their order and advances its stage.
vlx_stage(vlxpipeline CORE VIEW pipeline ON vlxcodegen PROBE pipeline/FinishModule.h)
# The grammar, which builds the tree and completes each module at its end.
vlx_stage(vlxparser CORE VIEW parser ON vlxpipeline vlxlexer
  PROBE parser/ParseContext.h parser/GramAttribute.h)

# The module descriptions: the stored structure text and the XML interface export. A run hands
# its designs the describer (see module/ModuleDescriber.h), so nothing below calls into them.
vlx_stage(vlxdescribe ABOVE PROBE describe/ModuleView.h)
# The run driver, on top of every stage: the creation of the compilation units and their passes,
# source sets and source files, module resolution, preprocessing output, the model library build
# and the run modes of the session; it hands the run the describer. A class whose header a lower
# stage reads may have its parts that run the stages above defined here.
vlx_stage(vlxdriver ABOVE ON vlxdescribe
  PROBE driver/run/SourceSet.h)
