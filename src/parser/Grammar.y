// The grammar of the source language: an LALR(1) parser over the tokens of the scanner, with
// locations and verbose syntax-error messages. Every action either passes a value on, builds
// an expression node, attribute or access record, the module header records and the module
// itself at `endmodule`, or reports the construct it cannot build yet. The token declarations follow the order of TokenList.def, so that the
// generated token codes are the scanner's.
%require "3.8"
%language "c++"
%skeleton "lalr1.cc"
%defines
%define api.namespace {VLX}
%define api.parser.class {Parser}
%define api.value.type {VLX::SemanticValue}
%define api.location.type {SourceLocation}
%define parse.error verbose
%locations
%expect 2
%parse-param {ParseContext* parseContext}
%lex-param {ParseContext* parseContext}

%code requires {
#include <vector>

#include "driver/ground/SourceLocation.h"
#include "parser/GrammarSupport.h"
#include "parser/SemanticValue.h"

class ParseContext;
}

%code {
#include "driver/session/CompilationUnit.h"
#include "driver/session/Session.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "lexer/FrontEndMessages.h"
#include "lexer/Scanner.h"
#include "ast/expr/ExprOwnership.h"
#include "parser/GramAttribute.h"
#include "parser/ExprBuilding.h"
#include "parser/GramGroundDecl.h"
#include "parser/GramModuleInst.h"
#include "parser/ModuleInstanceBuilding.h"
#include "parser/NatureDisciplineCreation.h"
#include "parser/ParamsetCreation.h"
#include "parser/ParseContext.h"
#include "parser/SyntaxErrorText.h"
#include "parser/DeclarationBuilding.h"
#include "parser/FunctionDeclBuilding.h"
#include "parser/GramAliasParamDecl.h"
#include "parser/GramBranchDecl.h"
#include "parser/GramDefparam.h"
#include "parser/GramGenerateRegion.h"
#include "ast/stmt/LoopTarget.h"
#include "ast/stmt/GenerateStmnt.h"
#include "parser/GramNetItems.h"
#include "parser/GramGenvarDecl.h"
#include "parser/GramParamItem.h"
#include "parser/GramVarDeclItem.h"
#include "parser/GramAnalogBlockDecl.h"
#include "parser/GramInitialBlockDecl.h"
#include "parser/StatementBuilding.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/GenerateStubStmnt.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SystemTask.h"
#include "functions/SystemTaskCreation.h"
#include "ast/stmt/WhileStmnt.h"
#include "parser/GramRegVarDecl.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/ValueRange.h"

// The location of a reduced symbol: from the begin of its first symbol to the end of its last;
// an empty rule sits at the end of the symbol before it. A rule of one symbol (most reductions:
// the chains of the expression levels) takes that symbol's location whole.
#define YYLLOC_DEFAULT(Current, Rhs, N)                                                            \
    do {                                                                                           \
        if (N == 1) {                                                                              \
            (Current) = YYRHSLOC(Rhs, 1);                                                          \
        } else if (N) {                                                                            \
            (Current).beginFile = YYRHSLOC(Rhs, 1).beginFile;                                      \
            (Current).beginLine = YYRHSLOC(Rhs, 1).beginLine;                                      \
            (Current).beginColumn = YYRHSLOC(Rhs, 1).beginColumn;                                  \
            (Current).endFile = YYRHSLOC(Rhs, N).endFile;                                          \
            (Current).endLine = YYRHSLOC(Rhs, N).endLine;                                          \
            (Current).endColumn = YYRHSLOC(Rhs, N).endColumn;                                      \
            (Current).conditionalDepth = YYRHSLOC(Rhs, 1).conditionalDepth;                        \
            (Current).spare = YYRHSLOC(Rhs, 1).spare;                                              \
        } else {                                                                                   \
            (Current).beginFile = (Current).endFile = YYRHSLOC(Rhs, 0).endFile;                    \
            (Current).beginLine = (Current).endLine = YYRHSLOC(Rhs, 0).endLine;                    \
            (Current).beginColumn = (Current).endColumn = YYRHSLOC(Rhs, 0).endColumn;              \
            (Current).conditionalDepth = YYRHSLOC(Rhs, 0).conditionalDepth;                        \
            (Current).spare = YYRHSLOC(Rhs, 0).spare;                                              \
        }                                                                                          \
    } while (0)

namespace VLX {

// Where the scanner stands: at the lookahead token when the parser holds one, else after the
// last token read.
static SourceLocation currentTokenLocation(ParseContext& context, bool lookaheadEmpty)
{
    SourceLocation where;
    Scanner* scanner = context.currentScanner();
    if (scanner == nullptr) return where;
    return scanner->tokenLocation(where, lookaheadEmpty ? -2 : scanner->lastToken());
}

// The parser reads its tokens through the parse context, across included files.
static int yylex(SemanticValue* value, SourceLocation* location, ParseContext* parseContext)
{
    return parseContext->nextToken(value, location);
}

} // namespace VLX
}

%token <text> LXKW_ABOVE
%token <text> LXKW_ABS
%token <text> LXKW_ABSDELAY
%token <text> LXKW_ABSTOL
%token <text> LXKW_ACCESS
%token <text> LXKW_ACOS
%token <text> LXKW_ACOSH
%token <text> LXKW_AC_STIM
%token <text> LXKW_ALIASPARAM
%token <text> LXKW_ALWAYS
%token <text> LXKW_ANALOG
%token <text> LXKW_ANALYSIS
%token <text> LXKW_AND
%token <text> LXKW_ASIN
%token <text> LXKW_ASINH
%token <text> LXKW_ASSERT
%token <text> LXKW_ASSIGN
%token <text> LXKW_ATAN
%token <text> LXKW_ATAN2
%token <text> LXKW_ATANH
%token <text> LXKW_CLOG2
%token <text> LXKW_AUTOMATIC
%token <text> LXKW_BEGIN
%token <text> LXKW_BOUND_STEP
%token <text> LXKW_BRANCH
%token <text> LXKW_BUF
%token <text> LXKW_BUFIF0
%token <text> LXKW_BUFIF1
%token <text> LXKW_CASE
%token <text> LXKW_CASEX
%token <text> LXKW_CASEZ
%token <text> LXKW_CEIL
%token <text> LXKW_CELL
%token <text> LXKW_CMOS
%token <text> LXKW_CONFIG
%token <text> LXKW_CONNECT
%token <text> LXKW_CONNECTMODULE
%token <text> LXKW_CONNECTRULES
%token <text> LXKW_CONTINUOUS
%token <text> LXKW_COS
%token <text> LXKW_COSH
%token <text> LXKW_CROSS
%token <text> LXKW_DDT
%token <text> LXKW_DDT_NATURE
%token <text> LXKW_DDX
%token <text> LXKW_DEASSIGN
%token <text> LXKW_DEFAULT
%token <text> LXKW_DEFPARAM
%token <text> LXKW_DESIGN
%token <text> LXKW_DISABLE
%token <text> LXKW_DISCIPLINE
%token <text> LXKW_DISCRETE
%token <text> LXKW_DOMAIN
%token <text> LXKW_DRIVER_UPDATE
%token <text> LXKW_DYNAMICPARAM
%token <text> LXKW_EDGE
%token <text> LXKW_ELSE
%token <text> LXKW_END
%token <text> LXKW_ENDCASE
%token <text> LXKW_ENDCONFIG
%token <text> LXKW_ENDCONNECTRULES
%token <text> LXKW_ENDDISCIPLINE
%token <text> LXKW_ENDFUNCTION
%token <text> LXKW_ENDGENERATE
%token <text> LXKW_ENDMODULE
%token <text> LXKW_ENDNATURE
%token <text> LXKW_ENDPARAMSET
%token <text> LXKW_ENDPRIMITIVE
%token <text> LXKW_ENDSPECIFY
%token <text> LXKW_ENDTABLE
%token <text> LXKW_ENDTASK
%token <text> LXKW_EVENT
%token <text> LXKW_EXCLUDE
%token <text> LXKW_EXP
%token <text> LXKW_FINAL_STEP
%token <text> LXKW_FLICKER_NOISE
%token <text> LXKW_FLOOR
%token <text> LXKW_FLOW
%token <text> LXKW_FOR
%token <text> LXKW_FORCE
%token <text> LXKW_FOREVER
%token <text> LXKW_FORK
%token <text> LXKW_FROM
%token <text> LXKW_FUNCTION
%token <text> LXKW_GENERATE
%token <text> LXKW_GENVAR
%token <text> LXKW_GROUND
%token <text> LXKW_HIGHZ0
%token <text> LXKW_HIGHZ1
%token <text> LXKW_HYPOT
%token <text> LXKW_IDT
%token <text> LXKW_IDTMOD
%token <text> LXKW_IDT_NATURE
%token <text> LXKW_IF
%token <text> LXKW_IFNONE
%token <text> LXKW_INCDIR
%token <text> LXKW_INCLUDE
%token <text> LXKW_INF
%token <text> LXKW_INITIAL
%token <text> LXKW_INITIAL_STEP
%token <text> LXKW_INOUT
%token <text> LXKW_INPUT
%token <text> LXKW_INSTANCE
%token <text> LXKW_INTEGER
%token <text> LXKW_JOIN
%token <text> LXKW_LAPLACE_ND
%token <text> LXKW_LAPLACE_NP
%token <text> LXKW_LAPLACE_ZD
%token <text> LXKW_LAPLACE_ZP
%token <text> LXKW_LARGE
%token <text> LXKW_LAST_CROSSING
%token <text> LXKW_LIBLIST
%token <text> LXKW_LIBRARY
%token <text> LXKW_LIMEXP
%token <text> LXKW_LN
%token <text> LXKW_LOCALPARAM
%token <text> LXKW_LOG
%token <text> LXKW_MACROMODULE
%token <text> LXKW_MAX
%token <text> LXKW_MEDIUM
%token <text> LXKW_MERGED
%token <text> LXKW_MIN
%token <text> LXKW_MODULE
%token <text> LXKW_NAND
%token <text> LXKW_NATURE
%token <text> LXKW_NEGEDGE
%token <text> LXKW_NET_RESOLUTION
%token <text> LXKW_NMOS
%token <text> LXKW_NOISE_TABLE
%token <text> LXKW_NOISE_TABLE_LOG
%token <text> LXKW_NOR
%token <text> LXKW_NOSHOWCANCELLED
%token <text> LXKW_NOT
%token <text> LXKW_NOTIF0
%token <text> LXKW_NOTIF1
%token <text> LXKW_OR
%token <text> LXKW_OUTPUT
%token <text> LXKW_PARAMETER
%token <text> LXKW_PARAMSET
%token <text> LXKW_PMOS
%token <text> LXKW_POSEDGE
%token <text> LXKW_POTENTIAL
%token <text> LXKW_POW
%token <text> LXKW_PRIMITIVE
%token <text> LXKW_PULL0
%token <text> LXKW_PULL1
%token <text> LXKW_PULLDOWN
%token <text> LXKW_PULLUP
%token <text> LXKW_PULSESTYLE_ONEVENT
%token <text> LXKW_PULSESTYLE_ONDETECT
%token <text> LXKW_RCMOS
%token <text> LXKW_REAL
%token <text> LXKW_REALTIME
%token <text> LXKW_REG
%token <text> LXKW_RELEASE
%token <text> LXKW_REPEAT
%token <text> LXKW_RESOLVETO
%token <text> LXKW_RNMOS
%token <text> LXKW_RPMOS
%token <text> LXKW_RTRAN
%token <text> LXKW_RTRANIF0
%token <text> LXKW_RTRANIF1
%token <text> LXKW_SCALARED
%token <text> LXKW_SIN
%token <text> LXKW_SINH
%token <text> LXKW_SHOWCANCELLED
%token <text> LXKW_SIGNED
%token <text> LXKW_SLEW
%token <text> LXKW_SMALL
%token <text> LXKW_SPECIFY
%token <text> LXKW_SPECPARAM
%token <text> LXKW_SPLIT
%token <text> LXKW_SQRT
%token <text> LXKW_STRING
%token <text> LXKW_STRONG0
%token <text> LXKW_STRONG1
%token <text> LXKW_SUPPLY0
%token <text> LXKW_SUPPLY1
%token <text> LXKW_TABLE
%token <text> LXKW_TAN
%token <text> LXKW_TANH
%token <text> LXKW_TASK
%token <text> LXKW_TIME
%token <text> LXKW_TIMER
%token <text> LXKW_TRAN
%token <text> LXKW_TRANIF0
%token <text> LXKW_TRANIF1
%token <text> LXKW_TRANSITION
%token <text> LXKW_TRI
%token <text> LXKW_TRI0
%token <text> LXKW_TRI1
%token <text> LXKW_TRIAND
%token <text> LXKW_TRIOR
%token <text> LXKW_TRIREG
%token <text> LXKW_UNITS
%token <text> LXKW_UNSIGNED
%token <text> LXKW_USE
%token <text> LXKW_UWIRE
%token <text> LXKW_VECTORED
%token <text> LXKW_WAIT
%token <text> LXKW_WAND
%token <text> LXKW_WEAK0
%token <text> LXKW_WEAK1
%token <text> LXKW_WHILE
%token <text> LXKW_WHITE_NOISE
%token <text> LXKW_WIRE
%token <text> LXKW_WOR
%token <text> LXKW_WREAL
%token <text> LXKW_XNOR
%token <text> LXKW_XOR
%token <text> LXKW_ZI_ND
%token <text> LXKW_ZI_NP
%token <text> LXKW_ZI_ZD
%token <text> LXKW_ZI_ZP
%token <text> LXKW_ALIAS
%token <text> LXKW_ALWAYS_COMB
%token <text> LXKW_ALWAYS_FF
%token <text> LXKW_ALWAYS_LATCH
%token <text> LXKW_ASSUME
%token <text> LXKW_BEFORE
%token <text> LXKW_BIND
%token <text> LXKW_BINS
%token <text> LXKW_BINSOF
%token <text> LXKW_BIT
%token <text> LXKW_BREAK
%token <text> LXKW_BYTE
%token <text> LXKW_CHANDLE
%token <text> LXKW_CLASS
%token <text> LXKW_CLOCKING
%token <text> LXKW_CONST
%token <text> LXKW_CONSTRAINT
%token <text> LXKW_CONTINUE
%token <text> LXKW_COVER
%token <text> LXKW_COVERGROUP
%token <text> LXKW_COVERPOINT
%token <text> LXKW_DIST
%token <text> LXKW_DO
%token <text> LXKW_ENDCLASS
%token <text> LXKW_ENDCLOCKING
%token <text> LXKW_ENDGROUP
%token <text> LXKW_ENDINTERFACE
%token <text> LXKW_ENDPACKAGE
%token <text> LXKW_ENDPROGRAM
%token <text> LXKW_ENDPROPERTY
%token <text> LXKW_ENDSEQUENCE
%token <text> LXKW_ENUM
%token <text> LXKW_EXPECT
%token <text> LXKW_EXPORT
%token <text> LXKW_EXTENDS
%token <text> LXKW_EXTERN
%token <text> LXKW_FINAL
%token <text> LXKW_FIRST_MATCH
%token <text> LXKW_FOREACH
%token <text> LXKW_FORKJOIN
%token <text> LXKW_IFF
%token <text> LXKW_IGNORE_BINS
%token <text> LXKW_ILLEGAL_BINS
%token <text> LXKW_IMPORT
%token <text> LXKW_INSIDE
%token <text> LXKW_INT
%token <text> LXKW_INTERFACE
%token <text> LXKW_INTERSECT
%token <text> LXKW_JOIN_ANY
%token <text> LXKW_JOIN_NONE
%token <text> LXKW_LOGIC
%token <text> LXKW_LONGINT
%token <text> LXKW_MATCHES
%token <text> LXKW_MODPORT
%token <text> LXKW_NEW
%token <text> LXKW_NULL
%token <text> LXKW_PACKAGE
%token <text> LXKW_PACKED
%token <text> LXKW_PRIORITY
%token <text> LXKW_PROGRAM
%token <text> LXKW_PROPERTY
%token <text> LXKW_PURE
%token <text> LXKW_RAND
%token <text> LXKW_RANDC
%token <text> LXKW_RANDCASE
%token <text> LXKW_RANDSEQUENCE
%token <text> LXKW_REF
%token <text> LXKW_RETURN
%token <text> LXKW_SEQUENCE
%token <text> LXKW_SHORTINT
%token <text> LXKW_SHORTREAL
%token <text> LXKW_SOLVE
%token <text> LXKW_STATIC
%token <text> LXKW_STRUCT
%token <text> LXKW_SUPER
%token <text> LXKW_TAGGED
%token <text> LXKW_THIS
%token <text> LXKW_THROUGHOUT
%token <text> LXKW_TIMEPRECISION
%token <text> LXKW_TIMEUNIT
%token <text> LXKW_TYPE
%token <text> LXKW_TYPEDEF
%token <text> LXKW_UNION
%token <text> LXKW_UNIQUE
%token <text> LXKW_VIRTUAL
%token <text> LXKW_VOID
%token <text> LXKW_WAIT_ORDER
%token <text> LXKW_WILDCARD
%token <text> LXKW_WITH
%token <text> LXKW_WITHIN
%token <text> LXKW_ACCEPT_ON
%token <text> LXKW_CHECKER
%token <text> LXKW_CONTEXT
%token <text> LXKW_ENDCHECKER
%token <text> LXKW_IMPLIES
%token <text> LXKW_LET
%token <text> LXKW_LOCAL
%token <text> LXKW_NEXTTIME
%token <text> LXKW_REJECT_ON
%token <text> LXKW_RESTRICT
%token <text> LXKW_S_ALWAYS
%token <text> LXKW_S_EVENTUALLY
%token <text> LXKW_S_NEXTTIME
%token <text> LXKW_S_UNTIL
%token <text> LXKW_S_UNTIL_WITH
%token <text> LXKW_STRONG
%token <text> LXKW_SYNC_ACCEPT_ON
%token <text> LXKW_SYNC_REJECT_ON
%token <text> LXKW_UNIQUE0
%token <text> LXKW_VAR
%token <text> LXKW_WEAK
%token <text> LXT_PATHPULSE
%token <text> LXKW_A_INITIAL
%token <text> LXKW_DEFAULT_DISCIPLINE
%token <text> LXKW_DEFAULT_TRANSITION
%token <text> LXKW_BEGIN_KEYWORD
%token <text> LXKW_END_KEYWORD
%token LXOP_CONTRIB
%token LXOP_EQ
%token LXOP_NOTEQ
%token LXOP_LESSEQ
%token LXOP_GRTREQ
%token LXOP_LOGICAL_AND
%token LXOP_LOGICAL_OR
%token LXOP_SHIFT_LEFT
%token LXOP_SHIFT_RIGHT
%token LXOP_NOR
%token LXOP_NAND
%token LXOP_NXOR
%token LXOP_ATT_LEFT
%token LXOP_ATT_RIGHT
%token LXOP_EVENT_TRIG
%token LXOP_PLUS_COLON
%token LXOP_MINUS_COLON
%token LXOP_EQGRTR
%token LXOP_AST_GRTR
%token LXOP_TRIPLE_AND
%token LXOP_PARENT_SEARCH
%token LXOP_ANY_HIER
%token LXOP_PROBE_SEARCH
%token LXOP_LIT_EQ
%token LXOP_LIT_NOTEQ
%token LXOP_POWER
%token LXOP_ASHIFT_LEFT
%token LXOP_ASHIFT_RIGHT
%token LXOP_EVENT_ALL
%token <text> LXT_DEMOD_MAG
%token <text> LXT_DEMOD_PH
%token <text> LXT_DEMOD_I
%token <text> LXT_DEMOD_Q
%token <text> LXT_SYSID_TABLE_MODEL
%token <text> LXT_SYSID_LIMIT
%token <integer> LXN_UNSIGNED_INT
%token <integer> LXN_UN_INT
%token <integer> LXN_SGN_INT
%token <pointer> LXN_LOGIC
%token <text> LXN_REALNUM
%token <text> LXT_ID
%token <text> LXT_STRING
%token <text> LXT_DIGFUNC
%token <text> LXT_SYSID
%token <text> LXT_SYSID_ROOT
%token <text> LXKW_NO_ELSE
%token <text> LXKW_INF_ERROR
%token '#' '(' ')' ',' ';' '.' '{' '}' '[' ']' '=' ':' '\'' '@' '<' '>' '?' '|' '^' '&' '+' '-' '*' '/' '%' '!' '~'

%type <text> module_name func_name any_id id_or_keyword keyword antype_tok pot_or_flow
    attribute_hdr
%type <items> module_parameter_port_list parameter_declaration_list intermediate_port_param
    module_item_list_opt module_item_list non_port_module_item_list_opt
    non_port_module_item_list module_or_generate_item_list opt_module_or_generate_item_list
    analog_declaration_list
%type <item> final_port_param module_item module_or_generate_item module_or_generate_item_basic
    analog_construct module_or_generate_item_decl non_port_module_item generate_region
    generate_block generate_block_or_null analog_declaration_attr_item analog_declaration_item
    parameter_override paramset_declaration nature_definition discipline_definition
    all_parameter_declaration parameter_declaration local_param_declaration integer_declaration
    real_declaration string_declaration genvar_declaration aliasparam_declaration
    net_discipline_declaration net_disc_vector_declaration net_direction_declaration
    branch_declaration func_declaration module_instantiation analog_block initial_block
    net_declaration reg_declaration
%type <integer> param_type port_dir opt_port_type lprn rprn case_type net_type
%type <ports> list_of_ports list_of_ports_basic port_reference_list port_decl_list
    port_decl_list_basic
%type <port> port port_expression port_reference port_decl
%type <range> array_range opt_range
%type <expr> val_or_null expr_or_null array_dimension mintypmax_expr expr expr_qc expr_logor
    expr_logand expr_bitor expr_bitxor expr_bitand expr_eq expr_cmp expr_shift expr_add term
    term_pow prim_basic primary attrib_ref analog_op function_call system_call limit table_model
    ac_stim noise_call analysis_query concat_expr concat_expr_lrm1
%type <names> comma_sep_list hier_path net_dot_path dot_path
%type <netRef> net_access
%type <branchRef> bvalue
%type <portRef> pvalue
%type <arrayArg> array_or_id
%type <tableArgs> comma_sep_array_expr_list
%type <attribute> attribute_spec
%type <exprs> comma_sep_expr_list comma_sep_expr_coll concat_elem_list
%type <attributes> opt_attrib_inst attribute_instance attribute_single attribute_list
    nonstd_attribute
%type <pointer> loop_generate_construct cond_generate_construct case_generate_item
    case_generate_item_list case_generate_construct if_generate_construct
    begin_generate_construct defparam_decl_list defparam_decl ps_statement_list
    nature_descriptions nature_attrib discipline_desc_list param_decl_list mod_param_decl
    param_decl array_range_list opt_dim_range dim_range range value_range_list
    lex_value_range_list value_range comma_sep_path_list dot_pathv index_list branch_item_list
    branch_item brid func_item_list func_item module_type instance_list module_instance_min
    module_instance module_inst_name ord_conn_list ord_conn_ID_list ord_conn_co_list conn_term
    ordered_param_list comma_sep_val_list named_param_list comma_sep_var_list
    comma_sep_var_assign_list named_conn_list statement seq_block generate_statement
    statement_list branch_contrib indirect_branch_assign nexpr procedural_assignment
    array_dim_list paramset_assignment conditional_statement for_statement mod_lhs
    while_statement repeat_statement case_statement case_item_list case_item system_task
    event_ctrl_statement event_expression_list event_expression analog_event_expression
    event_function dig_assign_list

%%

top_level
    : opt_timeunits_decl top_item_list
    | %empty
    ;
top_item_list
    : top_item { if (parseContext->isLibraryMapFile()) errMapFileStatement(*parseContext); }
    | top_item_list top_item
    ;
top_item
    : module_declaration
    | paramset_declaration
    | discipline_definition
    | nature_definition
    | default_transition
    | LXKW_BEGIN_KEYWORD LXT_STRING
        { if (parseContext->beginKeywords($2)) errBeginKeywordUnsupported(*parseContext, $2); }
    | LXKW_END_KEYWORD { parseContext->endKeywords(); }
    ;
default_transition
    : LXKW_DEFAULT_TRANSITION expr
        {
            std::unique_ptr<GenericExpr> value($2);
            parseContext->unit().setDefaultTransition(value.get(), @1);
        }
    | LXKW_DEFAULT_TRANSITION expr LXT_ID
        { std::unique_ptr<GenericExpr> value($2);
          parseContext->unit().setDefaultTransition(value.get(), @1);
          warnOrStrictErrorAtLocation(parseContext, @1, VLX_MSG(IllegalTrailingUnitDefault),
                                      $3); }
    ;
module_keyword
    : LXKW_MODULE
    | LXKW_MACROMODULE
    ;
module_name
    : module_keyword LXT_ID
        {
            // The module's functions are known to the scanner from here on.
            parseContext->setHeaderLocation(@1);
            // Generate-index and genvar-loop names never carry over from another module.
            parseContext->session().clearGenerateStacks();
            if (parseContext->currentScanner() != nullptr) parseContext->currentScanner()->setModuleScope($2);
            $$ = $2;
        }
    ;
module_declaration
    : opt_attrib_inst module_name module_parameter_port_list list_of_ports module_item_list_opt
      LXKW_ENDMODULE opt_trailing_id
        { completeModule(*parseContext, $1, $2, $3, $4, $5, @6, @5, 0); }
    | opt_attrib_inst module_name module_parameter_port_list port_decl_list non_port_module_item_list_opt
      LXKW_ENDMODULE opt_trailing_id
        { completeModule(*parseContext, $1, $2, $3, $4, $5, @6, @5, 1); }
    ;
module_parameter_port_list
    : %empty { $$ = nullptr; }
    | '#' '(' parameter_declaration_list { $$ = $3; }
    ;
parameter_declaration_list
    : final_port_param { $$ = new VLX::ItemList{$1}; }
    | intermediate_port_param final_port_param { $$ = $1; $$->push_back($2); }
    ;
final_port_param
    : LXKW_PARAMETER param_type param_decl_list ')'
        { $$ = makeParamPortItem($2, static_cast<ParamDeclList*>($3), @1); }
    ;
intermediate_port_param
    : LXKW_PARAMETER param_type param_decl_list ','
        { $$ = new VLX::ItemList{makeParamPortItem($2, static_cast<ParamDeclList*>($3), @1)}; }
    | intermediate_port_param LXKW_PARAMETER param_type param_decl_list ','
        { $$ = $1; $$->push_back(makeParamPortItem($3, static_cast<ParamDeclList*>($4), @1)); }
    ;
param_type
    : %empty { $$ = 0; }
    | LXKW_SIGNED { $$ = 0; }
    | LXKW_INTEGER { $$ = 21; }
    | LXKW_REAL { $$ = 20; }
    | LXKW_STRING { $$ = 22; }
    | LXKW_TIME { $$ = 20; }
    ;
list_of_ports
    : '(' list_of_ports_basic ')' ';' { $$ = $2; }
    ;
list_of_ports_basic
    : port { $$ = $1 != nullptr ? new PortList{$1} : nullptr; }
    | list_of_ports_basic ',' port
        { if ($1 == nullptr) $$ = new PortList{nullptr, $3}; else { $$ = $1; $$->push_back($3); } }
    ;
port
    : port_expression
    | '.' LXT_ID '(' ')' { $$ = newPortNode($2); $$->named = true; }
    | '.' LXT_ID '(' port_expression ')'
        { $$ = newPortNode($2); $$->named = true; $$->inner = $4; $$->explicitDecl = 1; }
    | %empty { $$ = nullptr; }
    ;
port_expression
    : port_reference
    | '{' port_reference_list '}'
        { $$ = newPortNode(""); $$->members = $2; $$->explicitDecl = 1; }
    ;
port_reference_list
    : port_reference { $$ = new PortList{$1}; }
    | port_reference_list ',' port_reference { $$ = $1; $$->push_back($3); }
    ;
port_reference
    : LXT_ID { $$ = newPortNode($1); $$->explicitDecl = 1; }
    | LXT_ID '[' expr ']' { $$ = newPortNode($1); $$->index = $3; $$->explicitDecl = 1; }
    | LXT_ID array_range { $$ = newPortNode($1); $$->range = $2; $$->explicitDecl = 1; }
    ;
port_decl_list
    : ';' { $$ = nullptr; }
    | '(' port_decl_list_basic ')' ';' { $$ = $2; }
    ;
port_decl_list_basic
    : port_decl { $$ = new PortList{$1}; }
    | port_decl_list_basic ',' port_decl { $$ = $1; $$->push_back($3); }
    | port_decl_list_basic ',' LXT_ID { $$ = $1; $$->push_back(inheritingPortNode(*$1, $3)); }
    ;
port_decl
    : attribute_instance port_dir opt_port_type opt_sign opt_range LXT_ID
        { delete $1; $$ = newPortDecl($6, $2, $3, $5); }
    | port_dir opt_port_type opt_sign opt_range LXT_ID { $$ = newPortDecl($5, $1, $2, $4); }
    ;
port_dir
    : LXKW_INPUT { $$ = PortDirInput; }
    | LXKW_OUTPUT { $$ = PortDirOutput; }
    | LXKW_INOUT { $$ = PortDirInout; }
    ;
opt_port_type
    : net_type
    | LXKW_REG { $$ = PortTypeReg; }
    | LXKW_LOGIC { $$ = PortTypeLogic; }
    | LXKW_INTEGER { $$ = PortTypeInteger; }
    | LXKW_TIME { $$ = PortTypeTime; }
    | %empty { $$ = PortTypeNone; }
    ;
module_item_list_opt
    : %empty { $$ = nullptr; }
    | module_item_list
    ;
module_item_list
    : module_item { $$ = new VLX::ItemList{$1}; }
    | module_item_list module_item { $$ = $1; $$->push_back($2); }
    ;
module_item
    : non_port_module_item
    ;
non_port_module_item_list_opt
    : %empty { $$ = nullptr; }
    | non_port_module_item_list
    ;
non_port_module_item_list
    : non_port_module_item { $$ = new VLX::ItemList{$1}; }
    | non_port_module_item_list non_port_module_item { $$ = $1; $$->push_back($2); }
    ;
module_or_generate_item_list
    : module_or_generate_item { $$ = new VLX::ItemList{$1}; }
    | module_or_generate_item_list module_or_generate_item { $$ = $1; $$->push_back($2); }
    ;
opt_module_or_generate_item_list
    : module_or_generate_item_list
    | %empty { $$ = nullptr; }
    ;
module_or_generate_item
    : opt_attrib_inst module_or_generate_item_basic
        { $$ = $2; attachItemAttributes($$, $1, @1); }
    ;
module_or_generate_item_basic
    : module_or_generate_item_decl
    | local_param_declaration
    | parameter_override
    | module_instantiation
    | loop_generate_construct
        { $$ = new GramGenerateRegion(static_cast<GenerateStmnt*>($1), @1); }
    | cond_generate_construct
        { $$ = new GramGenerateRegion(static_cast<GenerateStmnt*>($1), @1); }
    | begin_generate_construct
        { $$ = new GramGenerateRegion(static_cast<GenerateStmnt*>($1), @1); }
    | analog_construct
    ;
analog_construct
    : analog_block
    | initial_block
    ;
module_or_generate_item_decl
    : net_declaration
    | reg_declaration
    | integer_declaration
    | real_declaration
    | string_declaration
    | genvar_declaration
    | branch_declaration
    | net_discipline_declaration
    | net_disc_vector_declaration
    | net_direction_declaration
    | func_declaration
    ;
non_port_module_item
    : module_or_generate_item
    | generate_region
    | opt_attrib_inst parameter_declaration
        { $$ = $2; attachItemAttributes($$, $1, @1); }
    | opt_attrib_inst aliasparam_declaration
        { $$ = $2; attachItemAttributes($$, $1, @1); }
    ;
generate_region
    : LXKW_GENERATE opt_module_or_generate_item_list LXKW_ENDGENERATE
        { $$ = new GramGenerateRegion($2, @1); }
    ;
generate_block
    : module_or_generate_item
    ;
generate_block_or_null
    : generate_block
    | ';' { $$ = nullptr; }
    ;
loop_generate_construct
    : LXKW_FOR '(' mod_lhs '=' expr ';' expr ';' mod_lhs '=' expr ')' generate_block
        {
            $$ = new LoopGenerate(parseContext, static_cast<LoopTarget*>($3), $5, $7,
                                  static_cast<LoopTarget*>($9), $11, $13, @1);
        }
    ;
cond_generate_construct
    : case_generate_construct
    | if_generate_construct
    ;
case_generate_item
    : comma_sep_expr_list ':' generate_block_or_null
        { $$ = new CaseGenerateItem(parseContext, $1, $3, @1); }
    | LXKW_DEFAULT generate_block_or_null
        { $$ = new CaseGenerateItem(parseContext, nullptr, $2, @1); }
    | LXKW_DEFAULT ':' generate_block_or_null
        { $$ = new CaseGenerateItem(parseContext, nullptr, $3, @1); }
    ;
case_generate_item_list
    : case_generate_item
        { $$ = new CaseGenerateItemList{static_cast<CaseGenerateItem*>($1)}; }
    | case_generate_item_list case_generate_item
        {
            $$ = $1;
            static_cast<CaseGenerateItemList*>($$)->push_back(static_cast<CaseGenerateItem*>($2));
        }
    ;
case_generate_construct
    : LXKW_CASE '(' expr ')' case_generate_item_list LXKW_ENDCASE
        { $$ = new CaseGenerate(parseContext, $3, static_cast<CaseGenerateItemList*>($5), @1); }
    ;
if_generate_construct
    : LXKW_IF '(' expr ')' generate_block_or_null
        { $$ = new IfGenerate(parseContext, $3, $5, nullptr, @1); }
    | LXKW_IF '(' expr ')' generate_block_or_null LXKW_ELSE generate_block_or_null
        { $$ = new IfGenerate(parseContext, $3, $5, $7, @1); }
    ;
begin_generate_construct
    : LXKW_BEGIN ':' LXT_ID opt_module_or_generate_item_list LXKW_END
        { $$ = new BeginGenerate(parseContext, $3, $4, @1); }
    | LXKW_BEGIN opt_module_or_generate_item_list LXKW_END
        { $$ = new BeginGenerate(parseContext, nullptr, $2, @1); }
    ;
analog_declaration_list
    : analog_declaration_attr_item { $$ = new VLX::ItemList{$1}; }
    | analog_declaration_list analog_declaration_attr_item { $$ = $1; $$->push_back($2); }
    ;
analog_declaration_attr_item
    : analog_declaration_item
    | attribute_instance analog_declaration_item { $$ = $2; attachItemAttributes($$, $1, @1); }
    ;
analog_declaration_item
    : all_parameter_declaration
    | integer_declaration
    | real_declaration
    | genvar_declaration
    | string_declaration
    | aliasparam_declaration
    ;
parameter_override
    : LXKW_DEFPARAM defparam_decl_list ';'
        { $$ = new GramDefparam(static_cast<DefparamAssignList*>($2), @1); }
    ;
defparam_decl_list
    : defparam_decl
        {
            std::unique_ptr<DefparamAssign> assignment(static_cast<DefparamAssign*>($1));
            $$ = new DefparamAssignList{*assignment};
        }
    | defparam_decl_list ',' defparam_decl
        {
            std::unique_ptr<DefparamAssign> assignment(static_cast<DefparamAssign*>($3));
            $$ = $1;
            static_cast<DefparamAssignList*>($$)->push_back(*assignment);
        }
    ;
defparam_decl
    : LXT_ID '=' mintypmax_expr
        {
            NameList* path = parseContext->newNameList();
            path->push_back($1);
            $$ = new DefparamAssign{path, $3};
        }
    | dot_path '=' mintypmax_expr { $$ = new DefparamAssign{$1, $3}; }
    ;
paramset_declaration
    : LXKW_PARAMSET LXT_ID LXT_ID ';' analog_declaration_list ps_statement_list LXKW_ENDPARAMSET
        {
            createParamset(*parseContext, $2, $3, $5, static_cast<ParamsetStatementList*>($6));
            $$ = nullptr;
        }
    | LXKW_PARAMSET LXT_ID LXT_ID ';' ps_statement_list LXKW_ENDPARAMSET
        {
            createParamset(*parseContext, $2, $3, nullptr,
                           static_cast<ParamsetStatementList*>($5));
            $$ = nullptr;
        }
    ;
ps_statement_list
    : statement { $$ = new ParamsetStatementList{static_cast<StatementRep*>($1)}; }
    | ps_statement_list statement
        {
            $$ = $1;
            static_cast<ParamsetStatementList*>($$)->push_back(static_cast<StatementRep*>($2));
        }
    ;
nature_definition
    : LXKW_NATURE LXT_ID opt_semicolon nature_descriptions LXKW_ENDNATURE
        {
            std::unique_ptr<NatureAttributeList> attributes(
                static_cast<NatureAttributeList*>($4));
            createNature(parseContext, $2, @1, currentTokenLocation(*parseContext, yyla.empty()),
                         std::move(attributes));
            $$ = nullptr;
        }
    ;
opt_semicolon
    : ';'
    | %empty
    ;
nature_descriptions
    : nature_attrib { $$ = $1; }
    | nature_descriptions nature_attrib
        {
            std::unique_ptr<NatureAttributeList> more(static_cast<NatureAttributeList*>($2));
            $$ = $1;
            static_cast<NatureAttributeList*>($$)->push_back(std::move(more->front()));
        }
    ;
nature_attrib
    : LXT_ID '=' expr ';'
        {
            auto* list = new NatureAttributeList;
            list->push_back(makeNatureAttribute($1, $3));
            $$ = list;
        }
    ;
discipline_definition
    : LXKW_DISCIPLINE LXT_ID opt_semicolon discipline_desc_list LXKW_ENDDISCIPLINE
        {
            std::unique_ptr<DisciplineDescList> descriptions(
                static_cast<DisciplineDescList*>($4));
            createDiscipline(parseContext, $2, @1, currentTokenLocation(*parseContext, yyla.empty()),
                             std::move(descriptions));
            $$ = nullptr;
        }
    | LXKW_DISCIPLINE LXT_ID opt_semicolon LXKW_ENDDISCIPLINE
        {
            createDiscipline(parseContext, $2, @1, currentTokenLocation(*parseContext, yyla.empty()),
                             nullptr);
            $$ = nullptr;
        }
    ;
discipline_desc_list
    : LXKW_POTENTIAL LXT_ID ';'
        { $$ = new DisciplineDescList{{DisciplineDescItem::Potential, $2}}; }
    | LXKW_FLOW LXT_ID ';' { $$ = new DisciplineDescList{{DisciplineDescItem::Flow, $2}}; }
    | LXT_ID LXT_ID ';'
        {
            checkDomainBinding(parseContext, $1, $2);
            $$ = new DisciplineDescList{{DisciplineDescItem::Domain, $2}};
        }
    | discipline_desc_list LXKW_POTENTIAL LXT_ID ';'
        {
            $$ = $1;
            static_cast<DisciplineDescList*>($$)->push_back({DisciplineDescItem::Potential, $3});
        }
    | discipline_desc_list LXKW_FLOW LXT_ID ';'
        {
            $$ = $1;
            static_cast<DisciplineDescList*>($$)->push_back({DisciplineDescItem::Flow, $3});
        }
    | discipline_desc_list LXT_ID LXT_ID ';'
        {
            std::unique_ptr<DisciplineDescList> list(static_cast<DisciplineDescList*>($1));
            checkDomainBinding(parseContext, $2, $3);
            list->push_back({DisciplineDescItem::Domain, $3});
            $$ = list.release();
        }
    ;
all_parameter_declaration
    : parameter_declaration
    | local_param_declaration
    ;
parameter_declaration
    : param_kwd param_decl_list ';'
        { $$ = new GramUntypedParamDecl(static_cast<ParamDeclList*>($2), @1, 0); }
    | param_kwd LXKW_SIGNED param_decl_list ';'
        { $$ = new GramUntypedParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | param_kwd LXKW_INTEGER param_decl_list ';'
        { $$ = new GramIntParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | param_kwd LXKW_REAL param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | param_kwd LXKW_STRING param_decl_list ';'
        { $$ = new GramStringParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | param_kwd LXKW_TIME param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | LXKW_INTEGER param_kwd param_decl_list ';'
        { $$ = new GramIntParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | LXKW_REAL param_kwd param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | LXKW_STRING param_kwd param_decl_list ';'
        { $$ = new GramStringParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    | LXKW_TIME param_kwd param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 0); }
    ;
param_kwd
    : LXKW_PARAMETER
    ;
local_param_declaration
    : LXKW_LOCALPARAM param_decl_list ';'
        { $$ = new GramUntypedParamDecl(static_cast<ParamDeclList*>($2), @2, 1); }
    | LXKW_LOCALPARAM LXKW_STRING param_decl_list ';'
        { $$ = new GramStringParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_LOCALPARAM LXKW_SIGNED param_decl_list ';'
        { $$ = new GramUntypedParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_LOCALPARAM LXKW_INTEGER param_decl_list ';'
        { $$ = new GramIntParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_LOCALPARAM LXKW_REAL param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_LOCALPARAM LXKW_TIME param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_INTEGER LXKW_LOCALPARAM param_decl_list ';'
        { $$ = new GramIntParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_REAL LXKW_LOCALPARAM param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_STRING LXKW_LOCALPARAM param_decl_list ';'
        { $$ = new GramStringParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    | LXKW_TIME LXKW_LOCALPARAM param_decl_list ';'
        { $$ = new GramRealParamDecl(static_cast<ParamDeclList*>($3), @1, 1); }
    ;
param_decl_list
    : mod_param_decl
        {
            auto* list = new ParamDeclList;
            list->emplace_back(static_cast<GramParamDecl*>($1));
            $$ = list;
        }
    | param_decl_list ',' mod_param_decl
        { $$ = $1; static_cast<ParamDeclList*>($$)->emplace_back(static_cast<GramParamDecl*>($3)); }
    ;
mod_param_decl
    : param_decl
    | nonstd_attribute param_decl
        {
            std::unique_ptr<AttributeList> attributes($1);
            $$ = $2;
            if (attributes) static_cast<GramParamDecl*>($$)->setAttributesAndLocation(*attributes, @1);
        }
    ;
param_decl
    : LXT_ID '=' mintypmax_expr { $$ = new GramParamDecl($1, $3, nullptr, nullptr, @1); }
    | LXT_ID { $$ = new GramParamDecl($1, nullptr, nullptr, nullptr, @1); }
    | LXT_ID '=' mintypmax_expr value_range_list
        { $$ = new GramParamDecl($1, $3, static_cast<ValueRangeList*>($4), nullptr, @1); }
    | LXT_ID array_range { $$ = new GramParamDecl($1, nullptr, nullptr, $2, @1); }
    | LXT_ID array_range '=' concat_expr { $$ = new GramParamDecl($1, $4, nullptr, $2, @1); }
    | LXT_ID array_range '=' concat_expr value_range_list
        { $$ = new GramParamDecl($1, $4, static_cast<ValueRangeList*>($5), $2, @1); }
    ;
array_range_list
    : array_range
        {
            auto* list = new RangeList{$1};
            parseContext->allocations()->addRangeList(list);
            $$ = list;
        }
    | array_range_list array_range { $$ = $1; static_cast<RangeList*>($$)->push_back($2); }
    ;
array_range
    : '[' expr ':' expr ']'
        {
            $$ = new RangePair{$2, $4};
            parseContext->allocations()->addRange($$);
        }
    ;
opt_dim_range
    : dim_range
    | %empty { $$ = nullptr; }
    ;
dim_range
    : array_dim_list { $$ = new SelectList(static_cast<ExprList*>($1), 0); }
    | array_dim_list range
        { $$ = prependIndices(static_cast<ExprList*>($1), static_cast<SelectList*>($2)); }
    | range
    ;
range
    : '[' expr ':' expr ']' { $$ = new SelectList(new ExprList{$2, $4}, 1); }
    | '[' expr LXOP_PLUS_COLON expr ']' { $$ = new SelectList(new ExprList{$2, $4}, 2); }
    | '[' expr LXOP_MINUS_COLON expr ']' { $$ = new SelectList(new ExprList{$2, $4}, 3); }
    ;
value_range_list
    : lex_value_range_list
    ;
lex_value_range_list
    : value_range
        {
            auto* list = new ValueRangeList;
            list->emplace_back(static_cast<ValueRange*>($1));
            $$ = list;
        }
    | lex_value_range_list value_range
        { $$ = $1; static_cast<ValueRangeList*>($$)->emplace_back(static_cast<ValueRange*>($2)); }
    ;
arr_bracket
    : '{'
    | '\'' '{'
    ;
value_range
    : LXKW_FROM lprn expr ':' expr rprn
        { $$ = new ValueRange(static_cast<char>($2), $3, $5, static_cast<char>($6), true); }
    | LXKW_FROM concat_expr { $$ = new ValueRange('[', $2, $2, ']', true); }
    | LXKW_EXCLUDE expr { $$ = new ValueRange('[', $2, $2, ']', false); }
    | LXKW_EXCLUDE '[' expr ':' expr ']' { $$ = new ValueRange('[', $3, $5, ']', false); }
    | LXKW_EXCLUDE '(' expr ':' expr ')' { $$ = new ValueRange('(', $3, $5, ')', false); }
    | LXKW_EXCLUDE '[' expr ':' expr ')' { $$ = new ValueRange('[', $3, $5, ')', false); }
    | LXKW_EXCLUDE '(' expr ':' expr ']' { $$ = new ValueRange('(', $3, $5, ']', false); }
    ;
lprn
    : '[' { $$ = '['; }
    | '(' { $$ = '('; }
    ;
rprn
    : ']' { $$ = ']'; }
    | ')' { $$ = ')'; }
    ;
integer_declaration
    : LXKW_INTEGER comma_sep_var_assign_list ';'
        { $$ = new GramIntegerVarDecl(static_cast<VarDeclList*>($2), @1); }
    ;
real_declaration
    : LXKW_REAL comma_sep_var_assign_list ';'
        { $$ = new GramRealVarDecl(static_cast<VarDeclList*>($2), @1); }
    ;
string_declaration
    : LXKW_STRING comma_sep_var_assign_list ';'
        { $$ = new GramStringVarDecl(static_cast<VarDeclList*>($2), @1); }
    ;
genvar_declaration
    : LXKW_GENVAR comma_sep_list ';' { $$ = new GramGenvarDecl($2, @1); }
    ;
aliasparam_declaration
    : LXKW_ALIASPARAM LXT_ID '=' any_id ';' { $$ = new GramAliasParamDecl($2, $4, @1); }
    ;
net_discipline_declaration
    : LXT_ID comma_sep_path_list ';'
        {
            $$ = new GramNetDisciplineDecl(parseContext, $1, static_cast<NetDeclPathList*>($2), @1,
                                           @1, @2, nextTokenLocation(parseContext, @3));
        }
    | LXT_ID nonstd_attribute comma_sep_path_list ';'
        {
            std::unique_ptr<AttributeList> attributes($2);
            $$ = new GramNetDisciplineDecl(parseContext, $1, static_cast<NetDeclPathList*>($3), @1,
                                           @1, @2, nextTokenLocation(parseContext, @4));
            if (attributes) $$->setAttributes(*attributes);
        }
    ;
net_disc_vector_declaration
    : LXT_ID array_range comma_sep_list ';'
        {
            $$ = new GramVectorNetDisciplineDecl($1, $2, $3, @1, @1, @2,
                                                 nextTokenLocation(parseContext, @4));
        }
    | LXT_ID nonstd_attribute array_range comma_sep_list ';'
        {
            std::unique_ptr<AttributeList> attributes($2);
            $$ = new GramVectorNetDisciplineDecl($1, $3, $4, @1, @1, @2,
                                                 nextTokenLocation(parseContext, @5));
            if (attributes) $$->setAttributes(*attributes);
        }
    ;
comma_sep_path_list
    : dot_pathv
        {
            std::unique_ptr<NetDeclPath> path(static_cast<NetDeclPath*>($1));
            $$ = new NetDeclPathList{*path};
        }
    | comma_sep_path_list ',' dot_pathv
        {
            std::unique_ptr<NetDeclPath> path(static_cast<NetDeclPath*>($3));
            $$ = $1;
            static_cast<NetDeclPathList*>($$)->push_back(*path);
        }
    ;
dot_pathv
    : LXT_ID
        {
            NameList* path = parseContext->newNameList();
            path->push_back($1);
            $$ = new NetDeclPath{path, nullptr};
        }
    | dot_path { $$ = new NetDeclPath{$1, nullptr}; }
    | dot_path index_list { $$ = new NetDeclPath{$1, static_cast<ExprList*>($2)}; }
    ;
index_list
    : '[' expr ']' { $$ = new ExprList{$2}; }
    | '[' expr ':' expr ']' { $$ = new ExprList{$2, $4}; }
    ;
net_direction_declaration
    : port_dir opt_sign comma_sep_list ';' { $$ = new GramPortDirection($1, nullptr, $3, @1); }
    | port_dir opt_sign array_range comma_sep_list ';'
        { $$ = new GramPortDirection($1, $3, $4, @1); }
    | port_dir nonstd_attribute opt_sign comma_sep_list ';'
        {
            std::unique_ptr<AttributeList> attributes($2);
            $$ = new GramPortDirection($1, nullptr, $4, @1);
            if (attributes) $$->setAttributes(*attributes);
        }
    | port_dir nonstd_attribute opt_sign array_range comma_sep_list ';'
        {
            std::unique_ptr<AttributeList> attributes($2);
            $$ = new GramPortDirection($1, $4, $5, @1);
            if (attributes) $$->setAttributes(*attributes);
        }
    ;
branch_declaration
    : LXKW_BRANCH branch_item_list ';'
        { $$ = new GramBranchListDecl(static_cast<std::vector<GramBranchDecl*>*>($2), @1); }
    ;
branch_item_list
    : branch_item { $$ = new std::vector<GramBranchDecl*>{static_cast<GramBranchDecl*>($1)}; }
    | branch_item_list ',' brid
        {
            std::unique_ptr<BranchId> name(static_cast<BranchId*>($3));
            $$ = $1;
            static_cast<std::vector<GramBranchDecl*>*>($$)->back()->addName(*name);
        }
    | branch_item_list ',' branch_item
        { $$ = $1; static_cast<std::vector<GramBranchDecl*>*>($$)->push_back(static_cast<GramBranchDecl*>($3)); }
    ;
branch_item
    : '(' net_access ')' brid
        { $$ = makeBranchItem(parseContext, $2, nullptr, static_cast<BranchId*>($4), @1); }
    | '(' net_access ',' net_access ')' brid
        { $$ = makeBranchItem(parseContext, $2, $4, static_cast<BranchId*>($6), @1); }
    ;
brid
    : LXT_ID { $$ = new BranchId{$1, nullptr}; }
    | LXT_ID array_range { $$ = new BranchId{$1, $2}; }
    ;
func_declaration
    : func_start func_name ';'
      { parseContext->beginFunctionDeclaration($2); }
      func_item_list statement LXKW_ENDFUNCTION
        { $$ = makeFuncDecl(parseContext, $2, $5, $6, 0, @7, @1); }
    | func_start LXKW_REAL func_name ';'
      { parseContext->beginFunctionDeclaration($3); }
      func_item_list statement LXKW_ENDFUNCTION
        { $$ = makeFuncDecl(parseContext, $3, $6, $7, 0, @8, @1); }
    | func_start LXKW_INTEGER func_name ';'
      { parseContext->beginFunctionDeclaration($3); }
      func_item_list statement LXKW_ENDFUNCTION
        { $$ = makeFuncDecl(parseContext, $3, $6, $7, 1, @8, @1); }
    ;
func_name
    : LXT_ID
    ;
func_start
    : LXKW_ANALOG LXKW_FUNCTION
    ;
func_item_list
    : func_item { $$ = appendFunctionItem(nullptr, $1); }
    | func_item_list func_item { $$ = appendFunctionItem($1, $2); }
    ;
func_item
    : LXKW_INPUT comma_sep_var_list ';' { $$ = newFunctionItem("input", $2); }
    | LXKW_OUTPUT comma_sep_var_list ';' { $$ = newFunctionItem("output", $2); }
    | LXKW_INOUT comma_sep_var_list ';' { $$ = newFunctionItem("inout", $2); }
    | LXKW_REAL comma_sep_var_list ';' { $$ = newFunctionItem("real", $2); }
    | LXKW_INTEGER comma_sep_var_list ';' { $$ = newFunctionItem("integer", $2); }
    | LXKW_STRING comma_sep_var_list ';' { $$ = newFunctionItem("string", $2); }
    ;
module_instantiation
    : LXT_ID instance_list ';'
        {
            $$ = new GramModuleInst(parseContext, $1, nullptr, nullptr,
                                    static_cast<InstanceList*>($2), @1);
        }
    | module_type ordered_param_list instance_list ';'
        {
            std::unique_ptr<ModuleTypeRef> type(static_cast<ModuleTypeRef*>($1));
            $$ = new GramModuleInst(parseContext, type->name, static_cast<ExprList*>($2), nullptr,
                                    static_cast<InstanceList*>($3), @1);
            parseContext->setSpecialParameterInstance(false);
        }
    | module_type '(' expr ':' expr ':' expr ')' instance_list ';'
        {
            // A min:typ:max value has no effect on the instance.
            std::unique_ptr<ModuleTypeRef> type(static_cast<ModuleTypeRef*>($1));
            delete $3;
            delete $5;
            delete $7;
            $$ = new GramModuleInst(parseContext, type->name, new ExprList, nullptr,
                                    static_cast<InstanceList*>($9), @1);
            parseContext->setSpecialParameterInstance(false);
        }
    | module_type '(' named_param_list ')' instance_list ';'
        {
            std::unique_ptr<ModuleTypeRef> type(static_cast<ModuleTypeRef*>($1));
            $$ = new GramModuleInst(parseContext, type->name, nullptr,
                                    static_cast<NamedParamValueList*>($3),
                                    static_cast<InstanceList*>($5), @1);
            parseContext->setSpecialParameterInstance(false);
        }
    ;
module_type
    : LXT_ID '#'
        {
            $$ = new ModuleTypeRef{$1, @2};
            parseContext->setSpecialParameterInstance(parseContext->isSpecialParameterModule($1));
        }
    ;
instance_list
    : module_instance { $$ = appendInstance(nullptr, $1); }
    | module_instance_min { $$ = appendInstance(nullptr, $1); }
    | instance_list ',' module_instance { $$ = appendInstance($1, $3); }
    | instance_list ',' module_instance_min { $$ = appendInstance($1, $3); }
    ;
module_instance_min
    : '(' ord_conn_list ')'
        {
            auto* entry = new InstanceEntry;
            entry->ordered.reset(static_cast<ConnTermList*>($2));
            entry->location = @1;
            $$ = entry;
        }
    ;
module_instance
    : module_inst_name opt_range '(' ')' { $$ = newInstanceEntry($1, $2); }
    | module_inst_name opt_range '(' ord_conn_list ')'
        {
            InstanceEntry* entry = newInstanceEntry($1, $2);
            entry->ordered.reset(static_cast<ConnTermList*>($4));
            $$ = entry;
        }
    | module_inst_name opt_range '(' named_conn_list ')'
        {
            InstanceEntry* entry = newInstanceEntry($1, $2);
            entry->named.reset(static_cast<NamedConnections*>($4));
            $$ = entry;
        }
    ;
module_inst_name
    : LXT_ID { $$ = new InstanceName{$1, nullptr}; }
    | nonstd_attribute LXT_ID
        { $$ = new InstanceName{$2, std::unique_ptr<AttributeList>($1)}; }
    ;
ord_conn_list
    : ord_conn_ID_list
    | ord_conn_co_list
        {
            $$ = appendConnection(
                $1, emptyConnection(parseContext, currentTokenLocation(*parseContext, yyla.empty())));
        }
    | ord_conn_ID_list ',' { $$ = appendConnection($1, emptyConnection(parseContext, @2)); }
    ;
ord_conn_ID_list
    : conn_term { $$ = appendConnection(nullptr, static_cast<ConnTerm*>($1)); }
    | ord_conn_co_list conn_term { $$ = appendConnection($1, static_cast<ConnTerm*>($2)); }
    | ord_conn_ID_list ',' conn_term { $$ = appendConnection($1, static_cast<ConnTerm*>($3)); }
    ;
ord_conn_co_list
    : ',' { $$ = appendConnection(nullptr, emptyConnection(parseContext, @1)); }
    | ord_conn_co_list ',' { $$ = appendConnection($1, emptyConnection(parseContext, @2)); }
    | ord_conn_ID_list ',' ',' { $$ = appendConnection($1, emptyConnection(parseContext, @3)); }
    ;
conn_term
    : expr
        {
            $$ = new ConnTerm(parseContext, $1, @1,
                              currentTokenLocation(*parseContext, yyla.empty()));
        }
    ;
ordered_param_list
    : '(' expr ')' { $$ = new ExprList{$2}; }
    | prim_basic { $$ = new ExprList{$1}; }
    | '(' val_or_null ',' comma_sep_val_list ')'
        {
            auto* values = static_cast<ExprList*>($4);
            values->insert(values->begin(), $2);
            $$ = values;
        }
    ;
comma_sep_val_list
    : val_or_null { $$ = new ExprList{$1}; }
    | comma_sep_val_list ',' val_or_null
        {
            $$ = $1;
            static_cast<ExprList*>($$)->push_back($3);
        }
    ;
val_or_null
    : %empty { $$ = nullptr; }
    | expr
    ;
named_param_list
    : '.' id_or_keyword '(' expr ')'
        {
            auto* values = new NamedParamValueList;
            values->push_back(NamedParamValue{$2, std::unique_ptr<GenericExpr>($4), nullptr});
            $$ = values;
        }
    | named_param_list ',' '.' id_or_keyword '(' expr ')'
        {
            $$ = $1;
            static_cast<NamedParamValueList*>($$)->push_back(
                NamedParamValue{$4, std::unique_ptr<GenericExpr>($6), nullptr});
        }
    ;
comma_sep_var_list
    : LXT_ID { $$ = new VarDeclList{varDeclEntry($1, nullptr, nullptr)}; }
    | LXT_ID array_range_list { $$ = new VarDeclList{varDeclEntry($1, nullptr, $2)}; }
    | array_range_list LXT_ID { $$ = new VarDeclList{varDeclEntry($2, nullptr, $1)}; }
    | comma_sep_var_list ',' LXT_ID
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, nullptr, nullptr)); }
    | comma_sep_var_list ',' LXT_ID array_range_list
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, nullptr, $4)); }
    | comma_sep_var_list ',' array_range_list LXT_ID
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($4, nullptr, $3)); }
    ;
comma_sep_var_assign_list
    : LXT_ID { $$ = new VarDeclList{varDeclEntry($1, nullptr, nullptr)}; }
    | LXT_ID '=' expr { $$ = new VarDeclList{varDeclEntry($1, $3, nullptr)}; }
    | LXT_ID array_range_list { $$ = new VarDeclList{varDeclEntry($1, nullptr, $2)}; }
    | LXT_ID array_range_list '=' concat_expr { $$ = new VarDeclList{varDeclEntry($1, $4, $2)}; }
    | comma_sep_var_assign_list ',' LXT_ID
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, nullptr, nullptr)); }
    | comma_sep_var_assign_list ',' LXT_ID '=' expr
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, $5, nullptr)); }
    | comma_sep_var_assign_list ',' LXT_ID array_range_list
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, nullptr, $4)); }
    | comma_sep_var_assign_list ',' LXT_ID array_range_list '=' concat_expr
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, $6, $4)); }
    ;
named_conn_list
    : '.' LXT_ID '(' conn_term ')'
        { $$ = addNamedConnection(nullptr, $2, static_cast<ConnTerm*>($4)); }
    | '.' LXT_ID '(' ')' { $$ = new NamedConnections; }
    | named_conn_list ',' '.' LXT_ID '(' conn_term ')'
        { $$ = addNamedConnection($1, $4, static_cast<ConnTerm*>($6)); }
    | named_conn_list ',' '.' LXT_ID '(' ')' { $$ = $1; }
    ;
any_id
    : LXT_ID
    | LXT_SYSID
    ;
id_or_keyword
    : any_id
    | keyword
        { $$ = $1; warnAtLocation(parseContext, @1, VLX_MSG(KeywordBeingUsedIdentifier), $1); }
    ;
keyword
    : LXKW_ABOVE
    | LXKW_ABS
    | LXKW_ABSDELAY
    | LXKW_ABSTOL
    | LXKW_ACCESS
    | LXKW_ACOS
    | LXKW_ACOSH
    | LXKW_AC_STIM
    | LXKW_ALIASPARAM
    | LXKW_ALWAYS
    | LXKW_ANALOG
    | LXKW_ANALYSIS
    | LXKW_AND
    | LXKW_ASIN
    | LXKW_ASINH
    | LXKW_ASSERT
    | LXKW_ASSIGN
    | LXKW_ATAN
    | LXKW_ATAN2
    | LXKW_ATANH
    | LXKW_AUTOMATIC
    | LXKW_BEGIN
    | LXKW_BOUND_STEP
    | LXKW_BRANCH
    | LXKW_BUF
    | LXKW_BUFIF0
    | LXKW_BUFIF1
    | LXKW_CASE
    | LXKW_CASEX
    | LXKW_CASEZ
    | LXKW_CEIL
    | LXKW_CELL
    | LXKW_CLOG2
    | LXKW_CMOS
    | LXKW_CONFIG
    | LXKW_CONNECT
    | LXKW_CONNECTMODULE
    | LXKW_CONNECTRULES
    | LXKW_CONTINUOUS
    | LXKW_COS
    | LXKW_COSH
    | LXKW_CROSS
    | LXKW_DDT
    | LXKW_DDT_NATURE
    | LXKW_DDX
    | LXKW_DEASSIGN
    | LXKW_DEFAULT
    | LXKW_DEFPARAM
    | LXKW_DESIGN
    | LXKW_DISABLE
    | LXKW_DISCIPLINE
    | LXKW_DISCRETE
    | LXKW_DOMAIN
    | LXKW_DRIVER_UPDATE
    | LXKW_DYNAMICPARAM
    | LXKW_EDGE
    | LXKW_ELSE
    | LXKW_END
    | LXKW_ENDCASE
    | LXKW_ENDCONFIG
    | LXKW_ENDCONNECTRULES
    | LXKW_ENDDISCIPLINE
    | LXKW_ENDFUNCTION
    | LXKW_ENDGENERATE
    | LXKW_ENDMODULE
    | LXKW_ENDNATURE
    | LXKW_ENDPARAMSET
    | LXKW_ENDPRIMITIVE
    | LXKW_ENDSPECIFY
    | LXKW_ENDTABLE
    | LXKW_ENDTASK
    | LXKW_EVENT
    | LXKW_EXCLUDE
    | LXKW_EXP
    | LXKW_FINAL_STEP
    | LXKW_FLICKER_NOISE
    | LXKW_FLOOR
    | LXKW_FLOW
    | LXKW_FOR
    | LXKW_FORCE
    | LXKW_FOREVER
    | LXKW_FORK
    | LXKW_FROM
    | LXKW_FUNCTION
    | LXKW_GENERATE
    | LXKW_GENVAR
    | LXKW_GROUND
    | LXKW_HIGHZ0
    | LXKW_HIGHZ1
    | LXKW_HYPOT
    | LXKW_IDT
    | LXKW_IDTMOD
    | LXKW_IDT_NATURE
    | LXKW_IF
    | LXKW_IFNONE
    | LXKW_INCDIR
    | LXKW_INCLUDE
    | LXKW_INF
    | LXKW_INITIAL
    | LXKW_INITIAL_STEP
    | LXKW_INOUT
    | LXKW_INPUT
    | LXKW_INSTANCE
    | LXKW_INTEGER
    | LXKW_JOIN
    | LXKW_LAPLACE_ND
    | LXKW_LAPLACE_NP
    | LXKW_LAPLACE_ZD
    | LXKW_LAPLACE_ZP
    | LXKW_LARGE
    | LXKW_LAST_CROSSING
    | LXKW_LIBLIST
    | LXKW_LIBRARY
    | LXKW_LIMEXP
    | LXKW_LN
    | LXKW_LOCALPARAM
    | LXKW_LOG
    | LXKW_MACROMODULE
    | LXKW_MAX
    | LXKW_MEDIUM
    | LXKW_MERGED
    | LXKW_MIN
    | LXKW_MODULE
    | LXKW_NAND
    | LXKW_NATURE
    | LXKW_NEGEDGE
    | LXKW_NET_RESOLUTION
    | LXKW_NMOS
    | LXKW_NOISE_TABLE
    | LXKW_NOISE_TABLE_LOG
    | LXKW_NOR
    | LXKW_NOSHOWCANCELLED
    | LXKW_NOT
    | LXKW_NOTIF0
    | LXKW_NOTIF1
    | LXKW_OR
    | LXKW_OUTPUT
    | LXKW_PARAMETER
    | LXKW_PARAMSET
    | LXKW_PMOS
    | LXKW_POSEDGE
    | LXKW_POTENTIAL
    | LXKW_POW
    | LXKW_PRIMITIVE
    | LXKW_PULL0
    | LXKW_PULL1
    | LXKW_PULLDOWN
    | LXKW_PULLUP
    | LXKW_PULSESTYLE_ONEVENT
    | LXKW_PULSESTYLE_ONDETECT
    | LXKW_RCMOS
    | LXKW_REAL
    | LXKW_REALTIME
    | LXKW_REG
    | LXKW_RELEASE
    | LXKW_REPEAT
    | LXKW_RESOLVETO
    | LXKW_RNMOS
    | LXKW_RPMOS
    | LXKW_RTRAN
    | LXKW_RTRANIF0
    | LXKW_RTRANIF1
    | LXKW_SCALARED
    | LXKW_SIN
    | LXKW_SINH
    | LXKW_SHOWCANCELLED
    | LXKW_SIGNED
    | LXKW_SLEW
    | LXKW_SMALL
    | LXKW_SPECIFY
    | LXKW_SPECPARAM
    | LXKW_SPLIT
    | LXKW_SQRT
    | LXKW_STRING
    | LXKW_STRONG0
    | LXKW_STRONG1
    | LXKW_SUPPLY0
    | LXKW_SUPPLY1
    | LXKW_TABLE
    | LXKW_TAN
    | LXKW_TANH
    | LXKW_TASK
    | LXKW_TIME
    | LXKW_TIMER
    | LXKW_TRAN
    | LXKW_TRANIF0
    | LXKW_TRANIF1
    | LXKW_TRANSITION
    | LXKW_TRI
    | LXKW_TRI0
    | LXKW_TRI1
    | LXKW_TRIAND
    | LXKW_TRIOR
    | LXKW_TRIREG
    | LXKW_UNITS
    | LXKW_UNSIGNED
    | LXKW_USE
    | LXKW_UWIRE
    | LXKW_VECTORED
    | LXKW_WAIT
    | LXKW_WAND
    | LXKW_WEAK0
    | LXKW_WEAK1
    | LXKW_WHILE
    | LXKW_WHITE_NOISE
    | LXKW_WIRE
    | LXKW_WOR
    | LXKW_WREAL
    | LXKW_XNOR
    | LXKW_XOR
    | LXKW_ZI_ND
    | LXKW_ZI_NP
    | LXKW_ZI_ZD
    | LXKW_ZI_ZP
    | LXKW_ALIAS
    | LXKW_ALWAYS_COMB
    | LXKW_ALWAYS_FF
    | LXKW_ALWAYS_LATCH
    | LXKW_ASSUME
    | LXKW_BEFORE
    | LXKW_BIND
    | LXKW_BINS
    | LXKW_BINSOF
    | LXKW_BIT
    | LXKW_BREAK
    | LXKW_BYTE
    | LXKW_CHANDLE
    | LXKW_CLASS
    | LXKW_CLOCKING
    | LXKW_CONST
    | LXKW_CONSTRAINT
    | LXKW_CONTINUE
    | LXKW_COVER
    | LXKW_COVERGROUP
    | LXKW_COVERPOINT
    | LXKW_DIST
    | LXKW_DO
    | LXKW_ENDCLASS
    | LXKW_ENDCLOCKING
    | LXKW_ENDGROUP
    | LXKW_ENDINTERFACE
    | LXKW_ENDPACKAGE
    | LXKW_ENDPROGRAM
    | LXKW_ENDPROPERTY
    | LXKW_ENDSEQUENCE
    | LXKW_ENUM
    | LXKW_EXPECT
    | LXKW_EXPORT
    | LXKW_EXTENDS
    | LXKW_EXTERN
    | LXKW_FINAL
    | LXKW_FIRST_MATCH
    | LXKW_FOREACH
    | LXKW_FORKJOIN
    | LXKW_IFF
    | LXKW_IGNORE_BINS
    | LXKW_ILLEGAL_BINS
    | LXKW_IMPORT
    | LXKW_INSIDE
    | LXKW_INT
    | LXKW_INTERFACE
    | LXKW_INTERSECT
    | LXKW_JOIN_ANY
    | LXKW_JOIN_NONE
    | LXKW_LOGIC
    | LXKW_LONGINT
    | LXKW_MATCHES
    | LXKW_MODPORT
    | LXKW_NEW
    | LXKW_NULL
    | LXKW_PACKAGE
    | LXKW_PACKED
    | LXKW_PRIORITY
    | LXKW_PROGRAM
    | LXKW_PROPERTY
    | LXKW_PURE
    | LXKW_RAND
    | LXKW_RANDC
    | LXKW_RANDCASE
    | LXKW_RANDSEQUENCE
    | LXKW_REF
    | LXKW_RETURN
    | LXKW_SEQUENCE
    | LXKW_SHORTINT
    | LXKW_SHORTREAL
    | LXKW_SOLVE
    | LXKW_STATIC
    | LXKW_STRUCT
    | LXKW_SUPER
    | LXKW_TAGGED
    | LXKW_THIS
    | LXKW_THROUGHOUT
    | LXKW_TIMEPRECISION
    | LXKW_TIMEUNIT
    | LXKW_TYPE
    | LXKW_TYPEDEF
    | LXKW_UNION
    | LXKW_UNIQUE
    | LXKW_VIRTUAL
    | LXKW_VOID
    | LXKW_WAIT_ORDER
    | LXKW_WILDCARD
    | LXKW_WITH
    | LXKW_WITHIN
    ;
comma_sep_list
    : LXT_ID { $$ = parseContext->newNameList(); $$->push_back($1); }
    | comma_sep_list ',' LXT_ID { $$ = $1; $$->push_back($3); }
    ;
comma_sep_expr_list
    : comma_sep_expr_coll { $$ = dropEmptySingletonList($1); }
    ;
comma_sep_expr_coll
    : expr_or_null { $$ = new ExprList{$1}; }
    | comma_sep_expr_coll ',' expr_or_null { $$ = $1; $$->push_back($3); }
    ;
expr_or_null
    : %empty { $$ = nullptr; }
    | expr
    ;
array_or_id
    : concat_expr { $$ = new ArrayOrId; $$->expression.reset($1); }
    | LXT_ID { $$ = new ArrayOrId; $$->name = $1; }
    | LXT_ID '[' expr ':' expr ']'
        { $$ = new ArrayOrId; $$->name = $1; $$->low.reset($3); $$->high.reset($5); }
    | concat_expr_lrm1
        {
            std::unique_ptr<GenericExpr> concatenation($1);
            warnOrStrictErrorAtLocation(parseContext, @1,
                VLX_MSG(ConcatenationSyntaxDoesNot));
            $$ = new ArrayOrId;
            $$->expression = std::move(concatenation);
        }
    | %empty { $$ = new ArrayOrId; }
    ;
analog_block
    : LXKW_ANALOG antype_tok statement
        { $$ = new GramAnalogBlockDecl(static_cast<StatementRep*>($3), $2, @1); }
    ;
antype_tok
    : %empty { $$ = nullptr; }
    | LXKW_A_INITIAL { $$ = "analog_initial"; }
    | LXKW_INITIAL { $$ = "analog_initial"; }
    ;
initial_block
    : LXKW_A_INITIAL statement
        { $$ = new GramInitialBlockDecl(static_cast<StatementRep*>($2), @1); }
    ;
statement
    : opt_attrib_inst seq_block
        { $$ = $2; attachStatementAttributes(static_cast<StatementRep*>($$), $1); }
    | branch_contrib
    | indirect_branch_assign
    | procedural_assignment
    | paramset_assignment
    | opt_attrib_inst conditional_statement { $$ = $2; delete $1; }
    | opt_attrib_inst for_statement { $$ = $2; delete $1; }
    | opt_attrib_inst while_statement { $$ = $2; delete $1; }
    | opt_attrib_inst repeat_statement { $$ = $2; delete $1; }
    | opt_attrib_inst case_statement { $$ = $2; delete $1; }
    | opt_attrib_inst system_task { $$ = $2; delete $1; }
    | opt_attrib_inst event_ctrl_statement { $$ = $2; delete $1; }
    | opt_attrib_inst generate_statement { $$ = $2; delete $1; }
    | ';' { $$ = new BlankStmnt(parseContext, @1, std::string(), std::string()); }
    ;
seq_block
    : LXKW_BEGIN statement_list LXKW_END
        { $$ = makeBlock(parseContext, static_cast<StatementList*>($2), nullptr, nullptr, @1); }
    | LXKW_BEGIN analog_declaration_list statement_list LXKW_END
        { $$ = makeBlock(parseContext, static_cast<StatementList*>($3), nullptr, $2, @1); }
    | LXKW_BEGIN ':' LXT_ID analog_declaration_list statement_list LXKW_END
        { $$ = makeBlock(parseContext, static_cast<StatementList*>($5), $3, $4, @1); }
    | LXKW_BEGIN ':' LXT_ID statement_list LXKW_END
        { $$ = makeBlock(parseContext, static_cast<StatementList*>($4), $3, nullptr, @1); }
    | LXKW_BEGIN LXKW_END { $$ = makeBlock(parseContext, nullptr, nullptr, nullptr, @1); }
    | LXKW_BEGIN ':' LXT_ID LXKW_END { $$ = makeBlock(parseContext, nullptr, $3, nullptr, @1); }
    | LXKW_BEGIN ':' LXT_ID analog_declaration_list LXKW_END
        { $$ = makeBlock(parseContext, nullptr, $3, $4, @1); }
    ;
generate_statement
    : LXKW_GENERATE LXT_ID '(' expr ',' expr ')' statement
        {
            $$ = new GenerateStubStmnt(
                parseContext, $2, $4, $6, nullptr, static_cast<StatementRep*>($8), @1);
        }
    | LXKW_GENERATE LXT_ID '(' expr ',' expr ',' expr ')' statement
        {
            $$ = new GenerateStubStmnt(
                parseContext, $2, $4, $6, $8, static_cast<StatementRep*>($10), @1);
        }
    ;
statement_list
    : statement { $$ = appendStatement(nullptr, static_cast<StatementRep*>($1)); }
    | statement_list statement
        {
            $$ = appendStatement(static_cast<StatementList*>($1), static_cast<StatementRep*>($2));
        }
    ;
branch_contrib
    : bvalue LXOP_CONTRIB expr ';' { $$ = makeContribution(parseContext, $1, $3, @1); }
    ;
indirect_branch_assign
    : bvalue ':' nexpr LXOP_EQ expr ';'
        {
            $$ = makeIndirectContribution(
                parseContext, $1, static_cast<GenericExpr*>($3), $5, @1);
        }
    ;
nexpr
    : bvalue { $$ = makeBranchAccess(parseContext, $1, @1); }
    | pvalue
        {
            std::unique_ptr<PortAccessRef> reference($1);
            $$ = new PortValue(parseContext, reference->accessName, *reference->port, @1, nullptr);
        }
    | LXKW_DDT '(' comma_sep_expr_list ')' { $$ = new ddtCall(parseContext, $3, @1); }
    | LXKW_IDT '(' comma_sep_expr_list ')' { $$ = new idtCall(parseContext, $3, @1, 0); }
    ;
procedural_assignment
    : LXT_ID '=' expr ';' { $$ = new AssignStmnt(parseContext, $1, $3, nullptr, @1, 0); }
    | LXT_ID dim_range '=' expr ';'
        {
            bool range = endsInRangeSelect($2);
            $$ = new AssignStmnt(parseContext, $1, $4, takeIndexList($2), @1, 0);
            static_cast<AssignStmnt*>($$)->setRangeSelect(range);
        }
    | dot_path opt_dim_range '=' expr ';'
        {
            bool range = endsInRangeSelect($2);
            $$ = new AssignStmnt(parseContext, $1, $4, takeIndexList($2), @1);
            static_cast<AssignStmnt*>($$)->setRangeSelect(range);
        }
    ;
array_dim_list
    : array_dimension { $$ = new ExprList{$1}; }
    | array_dim_list array_dimension { $$ = $1; static_cast<ExprList*>($$)->push_back($2); }
    ;
array_dimension
    : '[' expr ']' { $$ = $2; }
    ;
paramset_assignment
    : '.' any_id '=' expr ';' { $$ = new ParamsetAssignStmnt(parseContext, $2, $4, @1); }
    ;
conditional_statement
    : LXKW_IF '(' expr ')' statement
        { $$ = new CondStmnt(parseContext, $3, static_cast<StatementRep*>($5), nullptr, @1); }
    | LXKW_IF '(' expr ')' statement LXKW_ELSE statement
        {
            $$ = new CondStmnt(parseContext, $3, static_cast<StatementRep*>($5),
                static_cast<StatementRep*>($7), @1);
        }
    ;
for_statement
    : LXKW_FOR '(' mod_lhs '=' expr ';' expr ';' mod_lhs '=' expr ')' statement
        {
            $$ = new ForStmnt(parseContext, static_cast<LoopTarget*>($3), $5, $7,
                static_cast<LoopTarget*>($9), $11, static_cast<StatementRep*>($13), @1);
        }
    ;
mod_lhs
    : LXT_ID opt_dim_range { $$ = new LoopTarget{$1, takeIndexList($2)}; }
    ;
while_statement
    : LXKW_WHILE '(' expr ')' statement
        { $$ = new WhileStmnt(parseContext, $3, static_cast<StatementRep*>($5), @1); }
    ;
repeat_statement
    : LXKW_REPEAT '(' expr ')' statement
        { $$ = new RepeatStmnt(parseContext, $3, static_cast<StatementRep*>($5), @1); }
    ;
case_statement
    : case_type '(' expr ')' case_item_list LXKW_ENDCASE
        { $$ = new CaseStmnt(parseContext, $3, static_cast<CaseItemList*>($5), $1, @1); }
    ;
case_type
    : LXKW_CASE { $$ = 0; }
    | LXKW_CASEX { $$ = 1; }
    | LXKW_CASEZ { $$ = 2; }
    ;
case_item_list
    : case_item { $$ = new CaseItemList{static_cast<CaseItem*>($1)}; }
    | case_item_list case_item
        { $$ = $1; static_cast<CaseItemList*>($$)->push_back(static_cast<CaseItem*>($2)); }
    ;
case_item
    : comma_sep_expr_list ':' statement
        { $$ = new CaseItem{$1, static_cast<StatementRep*>($3)}; }
    | LXKW_DEFAULT ':' statement { $$ = new CaseItem{nullptr, static_cast<StatementRep*>($3)}; }
    | LXKW_DEFAULT statement { $$ = new CaseItem{nullptr, static_cast<StatementRep*>($2)}; }
    ;
system_task
    : LXT_SYSID '(' comma_sep_expr_list ')' ';'
        { $$ = createSystemTask(parseContext, $1, $3, @1); }
    | LXT_SYSID ';' { $$ = createSystemTask(parseContext, $1, new ExprList, @1); }
    | LXKW_BOUND_STEP '(' comma_sep_expr_list ')' ';'
        { $$ = createSystemTask(parseContext, "$bound_step", $3, @1); }
    ;
event_ctrl_statement
    : '@' '(' event_expression_list ')' statement
        {
            $$ = new EventBlockStmnt(parseContext, static_cast<EventList*>($3),
                static_cast<StatementRep*>($5), @1);
        }
    ;
event_expression_list
    : event_expression { $$ = appendEvent(nullptr, static_cast<Event*>($1)); }
    | event_expression_list LXKW_OR event_expression
        { $$ = appendEvent($1, static_cast<Event*>($3)); }
    ;
event_expression
    : analog_event_expression
    ;
analog_event_expression
    : LXKW_INITIAL_STEP { $$ = new X_StepEvent(parseContext, "initial_step", nullptr, @1, 1); }
    | LXKW_INITIAL_STEP '(' comma_sep_expr_list ')'
        { $$ = new X_StepEvent(parseContext, "initial_step", $3, @1, 1); }
    | LXKW_FINAL_STEP { $$ = new X_StepEvent(parseContext, "final_step", nullptr, @1, 1); }
    | LXKW_FINAL_STEP '(' comma_sep_expr_list ')'
        { $$ = new X_StepEvent(parseContext, "final_step", $3, @1, 1); }
    | event_function
    | '(' analog_event_expression ')'
        { $$ = $2; warnOrStrictErrorAtLocation(parseContext, @1, VLX_MSG(ExtraParenthesesEventExpression)); }
    ;
event_function
    : LXKW_CROSS '(' comma_sep_expr_list ')'
        { $$ = new CrossEvent(parseContext, $3, "cross", @1); }
    | LXKW_TIMER '(' comma_sep_expr_list ')' { $$ = new TimerEvent(parseContext, $3, @1); }
    | LXKW_ABOVE '(' comma_sep_expr_list ')'
        { $$ = new CrossEvent(parseContext, $3, "above", @1); }
    ;
bvalue
    : LXT_ID '(' net_access ')' { $$ = newBranchAccessRef($1, $3, nullptr); }
    | LXT_ID '(' net_access ',' net_access ')' { $$ = newBranchAccessRef($1, $3, $5); }
    ;
pvalue
    : LXT_ID '(' '<' net_access '>' ')'
        { $$ = new PortAccessRef; $$->accessName = $1; $$->port.reset($4); }
    ;
net_access
    : LXT_ID { $$ = new NetRef($1, nullptr, nullptr); }
    | net_dot_path { $$ = new NetRef(nullptr, nullptr, $1); }
    | LXT_ID '[' expr ']' { $$ = new NetRef($1, $3, nullptr); }
    | net_dot_path '[' expr ']' { $$ = new NetRef(nullptr, $3, $1); }
    ;
mintypmax_expr
    : expr ':' expr ':' expr { VLX::deleteExpr($1); VLX::deleteExpr($5); $$ = $3; }
    | expr
    ;
expr
    : expr_qc '=' expr
        {
            // Target and value stay with the action when the assignment is refused.
            std::unique_ptr<GenericExpr> target($1), value($3);
            $$ = makeInlineAssn(parseContext, $1, $3, @1);
            target.release();
            value.release();
        }
    | expr_qc
    ;
expr_qc
    : expr_logor '?' expr_qc ':' expr_qc { $$ = makeConditionalExpr(parseContext, $1, $3, $5, @1); }
    | expr_logor
    ;
expr_logor
    : expr_logor LXOP_LOGICAL_OR expr_logand
        { $$ = new BooleanOperation(parseContext, $1, "||", $3, @1, nullptr); }
    | expr_logand
    ;
expr_logand
    : expr_logand LXOP_LOGICAL_AND expr_bitor
        { $$ = new BooleanOperation(parseContext, $1, "&&", $3, @1, nullptr); }
    | expr_bitor
    ;
expr_bitor
    : expr_bitor '|' expr_bitxor { $$ = new BitwiseOperation(parseContext, $1, "|", $3, @1, nullptr); }
    | expr_bitor LXOP_NOR expr_bitxor
        { $$ = new BitwiseOperation(parseContext, "~", $1, "|", $3, @1, nullptr); }
    | expr_bitxor
    ;
expr_bitxor
    : expr_bitxor '^' expr_bitand { $$ = new BitwiseOperation(parseContext, $1, "^", $3, @1, nullptr); }
    | expr_bitxor LXOP_NXOR expr_bitand
        { $$ = new BitwiseOperation(parseContext, "~", $1, "^", $3, @1, nullptr); }
    | expr_bitand
    ;
expr_bitand
    : expr_bitand '&' expr_eq { $$ = new BitwiseOperation(parseContext, $1, "&", $3, @1, nullptr); }
    | expr_bitand LXOP_NAND expr_eq
        { $$ = new BitwiseOperation(parseContext, "~", $1, "&", $3, @1, nullptr); }
    | expr_eq
    ;
expr_eq
    : expr_eq LXOP_EQ expr_cmp { $$ = new BooleanOperation(parseContext, $1, "==", $3, @1, nullptr); }
    | expr_eq LXOP_NOTEQ expr_cmp { $$ = new BooleanOperation(parseContext, $1, "!=", $3, @1, nullptr); }
    | expr_eq LXOP_LIT_EQ expr_cmp { $$ = new EqualOperation(parseContext, $1, "===", $3, @1, nullptr); }
    | expr_eq LXOP_LIT_NOTEQ expr_cmp
        { $$ = new EqualOperation(parseContext, $1, "!==", $3, @1, nullptr); }
    | expr_cmp
    ;
expr_cmp
    : expr_cmp '<' expr_shift { $$ = parseContext->makeComparison($1, "<", $3, @1); }
    | expr_cmp LXOP_LESSEQ expr_shift { $$ = parseContext->makeComparison($1, "<=", $3, @1); }
    | expr_cmp '>' expr_shift { $$ = parseContext->makeComparison($1, ">", $3, @1); }
    | expr_cmp LXOP_GRTREQ expr_shift { $$ = parseContext->makeComparison($1, ">=", $3, @1); }
    | expr_shift
    ;
expr_shift
    : expr_shift LXOP_SHIFT_LEFT expr_add
        { $$ = new BitwiseOperation(parseContext, $1, "<<", $3, @1, nullptr); }
    | expr_shift LXOP_ASHIFT_LEFT expr_add
        { $$ = new BitwiseOperation(parseContext, $1, "<<<", $3, @1, nullptr); }
    | expr_shift LXOP_SHIFT_RIGHT expr_add
        { $$ = new BitwiseOperation(parseContext, $1, ">>", $3, @1, nullptr); }
    | expr_shift LXOP_ASHIFT_RIGHT expr_add
        { $$ = new BitwiseOperation(parseContext, $1, ">>>", $3, @1, nullptr); }
    | expr_add
    ;
expr_add
    : expr_add '+' term { $$ = new AddExpr(parseContext, $1, $3, @1, nullptr); }
    | expr_add '-' term { $$ = new SubtractExpr(parseContext, $1, $3, @1, nullptr); }
    | term
    ;
term
    : term '*' term_pow { $$ = new MultExpr(parseContext, $1, $3, @1, nullptr); }
    | term '/' term_pow { $$ = new DivExpr(parseContext, $1, $3, @1, nullptr); }
    | term '%' term_pow { $$ = new RemainderExpr(parseContext, $1, $3, @1, nullptr); }
    | term_pow
    ;
term_pow
    : term_pow LXOP_POWER primary { $$ = PowFunc::create(parseContext, new ExprList{$1, $3}, @1, true); }
    | primary
    ;
prim_basic
    : LXN_UNSIGNED_INT { $$ = new IntegerConst(parseContext, $1, @1, nullptr); }
    | LXN_UN_INT { $$ = new IntegerConst(parseContext, $1, @1, nullptr); }
    | LXN_SGN_INT { $$ = new IntegerConst(parseContext, $1, @1, nullptr); }
    | LXN_REALNUM { $$ = new RealConst(parseContext, $1, @1, nullptr); }
    | LXT_STRING { $$ = new StringConst(parseContext, $1, @1, nullptr); }
    | LXT_ID opt_dim_range
        {
            $$ = makeIdentifierOrOverride(parseContext, $1, static_cast<SelectList*>($2),
                                          parseContext->moduleParamOverrides(), @1);
        }
    | attrib_ref
    | hier_path opt_dim_range
        { $$ = new SymbolicIdentifier(parseContext, $1, static_cast<SelectList*>($2), @1, nullptr); }
    | dot_path opt_dim_range
        { $$ = new SymbolicIdentifier(parseContext, $1, static_cast<SelectList*>($2), @1, nullptr); }
    ;
primary
    : prim_basic
    | '+' primary { $$ = $2; }
    | '-' primary { $$ = new UnaryNegation(parseContext, $2, @1, nullptr); }
    | '!' primary { $$ = new UnaryLogicalNegation(parseContext, $2, @1, nullptr); }
    | '~' primary { $$ = new UnaryBitwiseNegation(parseContext, $2, @1, nullptr); }
    | '^' primary { $$ = new UnaryReduction(parseContext, $2, "^", @1, nullptr); }
    | '&' primary { $$ = new UnaryReduction(parseContext, $2, "&", @1, nullptr); }
    | '|' primary { $$ = new UnaryReduction(parseContext, $2, "|", @1, nullptr); }
    | LXOP_NOR primary { $$ = new UnaryReduction(parseContext, $2, "~|", @1, nullptr); }
    | LXOP_NAND primary { $$ = new UnaryReduction(parseContext, $2, "~&", @1, nullptr); }
    | LXOP_NXOR primary { $$ = new UnaryReduction(parseContext, $2, "~^", @1, nullptr); }
    | analog_op
    | function_call
    | system_call
    | ac_stim
    | noise_call
    | analysis_query
    | pvalue
        {
            std::unique_ptr<PortAccessRef> reference($1);
            $$ = new PortValue(parseContext, reference->accessName, *reference->port, @1, nullptr);
        }
    | LXT_ID '(' comma_sep_expr_list ')'
        {
            // `delay` is the older spelling of absdelay.
            if (std::strcmp($1, "delay") == 0)
                $$ = new DelayCall(parseContext, $3, @1);
            else
                $$ = new AccessOrUserFuncCall(parseContext, $1, $3, @1, nullptr);
        }
    | LXKW_INF { $$ = new RealInfinity(parseContext, @1, nullptr); }
    | LXN_LOGIC { $$ = new LogicValue(parseContext, static_cast<LogicBits*>($1), @1, nullptr); }
    | LXN_UNSIGNED_INT LXN_LOGIC
        { $$ = new LogicValue(parseContext, $1, static_cast<LogicBits*>($2), @1, nullptr); }
    | dot_path '(' comma_sep_expr_list ')' { $$ = makeStringMethodCall(parseContext, $1, $3, @1); }
    | concat_expr
    | '(' mintypmax_expr ')' { $$ = $2; }
    ;
hier_path
    : '.' LXT_ID { $$ = newNamePath(*parseContext, ".", $2); }
    | '.' dot_path { $$ = $2; $$->insert($$->begin(), "."); }
    | LXT_SYSID_ROOT '.' LXT_ID { $$ = newNamePath(*parseContext, $1, $3); }
    | LXT_SYSID_ROOT '.' dot_path { $$ = $3; $$->insert($$->begin(), $1); }
    | LXOP_PARENT_SEARCH LXT_ID { $$ = newNamePath(*parseContext, "..", $2); }
    | LXOP_PARENT_SEARCH dot_path { $$ = $2; $$->insert($$->begin(), ".."); }
    | LXOP_PROBE_SEARCH LXT_ID { $$ = newNamePath(*parseContext, "...", $2); }
    | LXOP_PROBE_SEARCH dot_path { $$ = $2; $$->insert($$->begin(), "..."); }
    ;
net_dot_path
    : LXT_ID '.' LXT_ID { $$ = newNamePath(*parseContext, $1, $3); }
    | LXOP_PARENT_SEARCH LXT_ID { $$ = newNamePath(*parseContext, "..", $2); }
    | LXOP_PARENT_SEARCH LXN_UNSIGNED_INT
        { $$ = newNamePath(*parseContext, "..", numberComponent(*parseContext, @2, $2)); }
    | LXOP_PARENT_SEARCH LXN_REALNUM
        { $$ = newNamePath(*parseContext, "..", realComponent(*parseContext, @2, $2)); }
    | LXOP_PROBE_SEARCH LXT_ID { $$ = newNamePath(*parseContext, "...", $2); }
    | LXOP_PROBE_SEARCH LXN_UNSIGNED_INT
        { $$ = newNamePath(*parseContext, "...", numberComponent(*parseContext, @2, $2)); }
    | LXOP_PROBE_SEARCH LXN_REALNUM
        { $$ = newNamePath(*parseContext, "...", realComponent(*parseContext, @2, $2)); }
    | net_dot_path '.' LXT_ID { $$ = $1; $$->push_back($3); }
    | net_dot_path '.' LXN_UNSIGNED_INT
        { $$ = $1; $$->push_back(numberComponent(*parseContext, @3, $3)); }
    | net_dot_path LXN_REALNUM { $$ = $1; $$->push_back(dotlessComponent(*parseContext, @2, $2)); }
    | '.' LXT_ID { $$ = newNamePath(*parseContext, ".", $2); }
    | '.' LXN_UNSIGNED_INT { $$ = newNamePath(*parseContext, ".", numberComponent(*parseContext, @2, $2)); }
    | LXN_REALNUM { $$ = newNamePath(*parseContext, ".", dotlessComponent(*parseContext, @1, $1)); }
    ;
dot_path
    : LXT_ID '.' LXT_ID { $$ = newNamePath(*parseContext, $1, $3); }
    | dot_path '.' LXT_ID { $$ = $1; $$->push_back($3); }
    ;
attrib_ref
    : LXT_ID '.' pot_or_flow '.' LXT_ID
        { $$ = new HierarchicalReference(parseContext, $1, $3, $5, nullptr, @1, nullptr); }
    | LXT_ID '[' expr ']' '.' pot_or_flow '.' LXT_ID
        { $$ = new HierarchicalReference(parseContext, $1, $6, $8, $3, @1, nullptr); }
    ;
pot_or_flow
    : LXKW_POTENTIAL
    | LXKW_FLOW
    ;
opt_tol
    : ',' expr { VLX::deleteExpr($2); }
    | %empty
    ;
analog_op
    : LXKW_DDT '(' comma_sep_expr_list ')' { $$ = new ddtCall(parseContext, $3, @1); }
    | LXKW_DDX '(' expr ',' bvalue ')' { $$ = new ddxOp(parseContext, $3, $5, @1, true, nullptr); }
    | LXKW_IDT '(' comma_sep_expr_list ')' { $$ = new idtCall(parseContext, $3, @1, 0); }
    | LXKW_IDTMOD '(' comma_sep_expr_list ')' { $$ = new idtCall(parseContext, $3, @1, 1); }
    | LXKW_ABSDELAY '(' comma_sep_expr_list ')' { $$ = new DelayCall(parseContext, $3, @1); }
    | LXKW_TRANSITION '(' comma_sep_expr_list ')' { $$ = new TransitionCall(parseContext, $3, @1); }
    | LXKW_SLEW '(' comma_sep_expr_list ')' { $$ = new SlewCall(parseContext, $3, @1); }
    | LXKW_LAPLACE_ND '(' expr ',' array_or_id ',' array_or_id opt_tol ')'
        { $$ = new LaplaceXX_Call(parseContext, "nd", $3, $5, $7, @1); }
    | LXKW_LAPLACE_ZP '(' expr ',' array_or_id ',' array_or_id opt_tol ')'
        { $$ = new LaplaceXX_Call(parseContext, "zp", $3, $5, $7, @1); }
    | LXKW_LAPLACE_ZD '(' expr ',' array_or_id ',' array_or_id opt_tol ')'
        { $$ = new LaplaceXX_Call(parseContext, "zd", $3, $5, $7, @1); }
    | LXKW_LAPLACE_NP '(' expr ',' array_or_id ',' array_or_id opt_tol ')'
        { $$ = new LaplaceXX_Call(parseContext, "np", $3, $5, $7, @1); }
    | LXKW_ZI_ND '(' expr ',' array_or_id ',' array_or_id ',' comma_sep_expr_list ')'
        { $$ = new Z_Call(parseContext, "nd", $3, $5, $7, $9, @1); }
    | LXKW_ZI_NP '(' expr ',' array_or_id ',' array_or_id ',' comma_sep_expr_list ')'
        { $$ = new Z_Call(parseContext, "np", $3, $5, $7, $9, @1); }
    | LXKW_ZI_ZD '(' expr ',' array_or_id ',' array_or_id ',' comma_sep_expr_list ')'
        { $$ = new Z_Call(parseContext, "zd", $3, $5, $7, $9, @1); }
    | LXKW_ZI_ZP '(' expr ',' array_or_id ',' array_or_id ',' comma_sep_expr_list ')'
        { $$ = new Z_Call(parseContext, "zp", $3, $5, $7, $9, @1); }
    ;
function_call
    : LXKW_ABS '(' comma_sep_expr_list ')' { $$ = new AbsFunc(parseContext, $3, @1, nullptr); }
    | LXKW_ACOS '(' comma_sep_expr_list ')' { $$ = new ArcCosFunc(parseContext, $3, @1, nullptr); }
    | LXKW_ACOSH '(' comma_sep_expr_list ')' { $$ = new ArcCoshFunc(parseContext, $3, @1, nullptr); }
    | LXKW_ASIN '(' comma_sep_expr_list ')' { $$ = new ArcSinFunc(parseContext, $3, @1, nullptr); }
    | LXKW_ASINH '(' comma_sep_expr_list ')' { $$ = new ArcSinhFunc(parseContext, $3, @1, nullptr); }
    | LXKW_ATAN '(' comma_sep_expr_list ')' { $$ = new ArcTanFunc(parseContext, $3, @1, nullptr); }
    | LXKW_ATANH '(' comma_sep_expr_list ')' { $$ = new ArcTanhFunc(parseContext, $3, @1, nullptr); }
    | LXKW_ATAN2 '(' comma_sep_expr_list ')' { $$ = new ArcTan2_Func(parseContext, $3, @1, nullptr); }
    | LXKW_CEIL '(' comma_sep_expr_list ')' { $$ = new CeilFunc(parseContext, $3, @1, nullptr); }
    | LXKW_CLOG2 '(' comma_sep_expr_list ')' { $$ = new CeilLog2_Func(parseContext, $3, @1, nullptr); }
    | LXKW_COS '(' comma_sep_expr_list ')' { $$ = new CosFunc(parseContext, $3, @1, nullptr); }
    | LXKW_COSH '(' comma_sep_expr_list ')' { $$ = new CoshFunc(parseContext, $3, @1, nullptr); }
    | LXKW_EXP '(' comma_sep_expr_list ')' { $$ = new ExpFunc(parseContext, $3, @1, true); }
    | LXKW_FLOOR '(' comma_sep_expr_list ')' { $$ = new FloorFunc(parseContext, $3, @1, nullptr); }
    | LXKW_HYPOT '(' comma_sep_expr_list ')' { $$ = new HypotFunc(parseContext, $3, @1, nullptr); }
    | LXKW_LAST_CROSSING '(' comma_sep_expr_list ')'
        { $$ = new LastCrossingFunc(parseContext, $3, @1); }
    | LXKW_LIMEXP '(' comma_sep_expr_list ')'
        { $$ = new LimexpFunc(parseContext, $3, @1, nullptr); }
    | LXKW_LOG '(' comma_sep_expr_list ')' { $$ = new LogFunc(parseContext, $3, @1, true); }
    | LXKW_LN '(' comma_sep_expr_list ')' { $$ = new LnFunc(parseContext, $3, @1, true); }
    | LXKW_MIN '(' comma_sep_expr_list ')' { $$ = new MinMaxFunc(parseContext, $3, "min", @1, nullptr); }
    | LXKW_MAX '(' comma_sep_expr_list ')' { $$ = new MinMaxFunc(parseContext, $3, "max", @1, nullptr); }
    | LXKW_POW '(' comma_sep_expr_list ')' { $$ = PowFunc::create(parseContext, $3, @1, false); }
    | LXKW_SIN '(' comma_sep_expr_list ')' { $$ = new SinFunc(parseContext, $3, @1, nullptr); }
    | LXKW_SINH '(' comma_sep_expr_list ')' { $$ = new SinhFunc(parseContext, $3, @1, nullptr); }
    | LXKW_SQRT '(' comma_sep_expr_list ')' { $$ = new SqrtFunc(parseContext, $3, @1, nullptr); }
    | LXKW_TAN '(' comma_sep_expr_list ')' { $$ = new TanFunc(parseContext, $3, @1, nullptr); }
    | LXKW_TANH '(' comma_sep_expr_list ')' { $$ = TanhFunc::fromList(parseContext, $3, @1); }
    ;
system_call
    : table_model
    | limit
    | LXT_SYSID { $$ = SystemCall::create(parseContext, $1, nullptr, @1); }
    | LXT_SYSID '(' comma_sep_expr_list ')' { $$ = SystemCall::create(parseContext, $1, $3, @1); }
    ;
limit
    : LXT_SYSID_LIMIT '(' bvalue ')' { $$ = makeLimitCall(*parseContext, $3, 0, nullptr, nullptr, @1); }
    | LXT_SYSID_LIMIT '(' bvalue ',' LXT_STRING ')'
        { $$ = makeLimitCall(*parseContext, $3, 1, $5, nullptr, @1); }
    | LXT_SYSID_LIMIT '(' bvalue ',' LXT_STRING ',' comma_sep_expr_list ')'
        { $$ = makeLimitCall(*parseContext, $3, 1, $5, $7, @1); }
    | LXT_SYSID_LIMIT '(' bvalue ',' LXT_ID ')'
        { $$ = makeLimitCall(*parseContext, $3, 2, $5, nullptr, @1); }
    | LXT_SYSID_LIMIT '(' bvalue ',' LXT_ID ',' comma_sep_expr_list ')'
        { $$ = makeLimitCall(*parseContext, $3, 2, $5, $7, @1); }
    ;
table_model
    : LXT_SYSID_TABLE_MODEL '(' comma_sep_array_expr_list ')'
        {
            std::unique_ptr<TableModelArgList> arguments($3);
            $$ = TableModelFunc::create(parseContext, arguments.get(), @1);
        }
    ;
comma_sep_array_expr_list
    : expr { $$ = new TableModelArgList; appendTableModelArg(*$$, $1); }
    | ',' { $$ = new TableModelArgList(1); }
    | comma_sep_array_expr_list ',' expr { $$ = $1; appendTableModelArg(*$$, $3); }
    | comma_sep_array_expr_list ',' ',' { $$ = $1; $$->emplace_back(); }
    | comma_sep_array_expr_list ',' ',' expr
        { $$ = $1; $$->emplace_back(); appendTableModelArg(*$$, $4); }
    ;
ac_stim
    : LXKW_AC_STIM '(' comma_sep_expr_list ')' { $$ = new AC_Stim(parseContext, $3, @1, nullptr); }
    ;
noise_call
    : LXKW_WHITE_NOISE '(' expr ')' { $$ = new WhiteNoise(parseContext, $3, nullptr, @1, nullptr); }
    | LXKW_WHITE_NOISE '(' expr ',' expr ')' { $$ = new WhiteNoise(parseContext, $3, $5, @1, nullptr); }
    | LXKW_FLICKER_NOISE '(' expr ',' expr ')'
        { $$ = new FlickerNoise(parseContext, $3, $5, nullptr, @1, nullptr); }
    | LXKW_FLICKER_NOISE '(' expr ',' expr ',' expr ')'
        { $$ = new FlickerNoise(parseContext, $3, $5, $7, @1, nullptr); }
    | LXKW_NOISE_TABLE '(' array_or_id ')'
        { $$ = new NoiseTable(parseContext, noiseTableArgument($3, @3), nullptr, @1, 0, nullptr); }
    | LXKW_NOISE_TABLE '(' array_or_id ',' expr ')'
        {
            std::unique_ptr<GenericExpr> name($5);
            $$ = new NoiseTable(parseContext, noiseTableArgument($3, @3), name.release(), @1, 0, nullptr);
        }
    | LXKW_NOISE_TABLE '(' LXT_STRING ')' { $$ = new NoiseTable(parseContext, $3, nullptr, @1, 0, nullptr); }
    | LXKW_NOISE_TABLE '(' LXT_STRING ',' expr ')'
        { $$ = new NoiseTable(parseContext, $3, $5, @1, 0, nullptr); }
    | LXKW_NOISE_TABLE_LOG '(' array_or_id ')'
        { $$ = new NoiseTable(parseContext, noiseTableArgument($3, @3), nullptr, @1, 1, nullptr); }
    | LXKW_NOISE_TABLE_LOG '(' array_or_id ',' expr ')'
        {
            std::unique_ptr<GenericExpr> name($5);
            $$ = new NoiseTable(parseContext, noiseTableArgument($3, @3), name.release(), @1, 1, nullptr);
        }
    | LXKW_NOISE_TABLE_LOG '(' LXT_STRING ')'
        { $$ = new NoiseTable(parseContext, $3, nullptr, @1, 1, nullptr); }
    | LXKW_NOISE_TABLE_LOG '(' LXT_STRING ',' expr ')'
        { $$ = new NoiseTable(parseContext, $3, $5, @1, 1, nullptr); }
    ;
analysis_query
    : LXKW_ANALYSIS '(' comma_sep_expr_list ')' { $$ = new AnalysisQuery(parseContext, $3, @1); }
    ;
concat_expr
    : arr_bracket concat_elem_list '}' { $$ = new ConcatExpr(parseContext, $2, @1, nullptr); }
    | arr_bracket concat_elem_list concat_expr '}'
        { $$ = new ConcatExpr(parseContext, $2, static_cast<ConcatExpr*>($3), @1, nullptr); }
    | arr_bracket '}' { $$ = nullptr; }
    ;
concat_expr_lrm1
    : '[' concat_elem_list ']' { $$ = new ConcatExpr(parseContext, $2, @1, nullptr); }
    | '[' ']' { $$ = nullptr; }
    ;
concat_elem_list
    : { if (parseContext->splitStringArgument()) yyla.clear(); } expr { $$ = new ExprList{$2}; }
    | concat_elem_list ',' { if (parseContext->splitStringArgument()) yyla.clear(); } expr
        { $$ = $1; $$->push_back($4); }
    | concat_elem_list ',' { error(@$, VLX_MSG(SyntaxErrorUnexpected)); } ',' expr
    ;
opt_attrib_inst
    : attribute_instance
    | %empty { $$ = nullptr; }
    ;
attribute_instance
    : attribute_single { parseContext->setHeaderLocation(@1); $$ = $1; }
    | attribute_instance attribute_single
        { $$ = $1; $$->insert($$->end(), $2->begin(), $2->end()); delete $2; }
    ;
attribute_single
    : LXOP_ATT_LEFT attribute_list LXOP_ATT_RIGHT { parseContext->setHeaderLocation(@1); $$ = $2; }
    | LXOP_ATT_LEFT attribute_list ',' LXOP_ATT_RIGHT
        { parseContext->setHeaderLocation(@1); $$ = $2; }
    ;
attribute_list
    : attribute_spec
        {
            std::unique_ptr<GramAttribute> attribute($1);
            $$ = new AttributeList;
            parseContext->appendAttribute(*$$, std::move(attribute));
        }
    | attribute_list ',' attribute_spec
        {
            std::unique_ptr<GramAttribute> attribute($3);
            $$ = $1;
            parseContext->appendAttribute(*$$, std::move(attribute));
        }
    | attribute_list ';' attribute_spec
        {
            std::unique_ptr<GramAttribute> attribute($3);
            $$ = $1;
            parseContext->appendAttribute(*$$, std::move(attribute));
        }
    ;
attribute_spec
    : attribute_hdr { $$ = new GramAttribute($1, new IntegerConst(parseContext, 1, @1, nullptr), false); }
    | attribute_hdr '=' expr { $$ = new GramAttribute($1, $3); }
    ;
attribute_hdr
    : LXT_ID
    | LXKW_REAL LXT_ID { $$ = $2; }
    | LXKW_INTEGER LXT_ID { $$ = $2; }
    | LXKW_INTEGER LXT_ID '[' LXN_UNSIGNED_INT ':' LXN_UNSIGNED_INT ']' { $$ = $2; }
    ;
nonstd_attribute
    : LXOP_ATT_LEFT attribute_list ';' LXOP_ATT_RIGHT { $$ = $2; }
    ;
net_declaration
    : net_type opt_drive_strength opt_delay3 dig_assign_list ';'
        { $$ = new GramRegVarDecl($1, nullptr, static_cast<VarDeclList*>($4), @1, PortDirNone); }
    | net_type opt_drive_strength LXKW_SIGNED opt_delay3 dig_assign_list ';'
        { $$ = new GramRegVarDecl($1, nullptr, static_cast<VarDeclList*>($5), @1, PortDirNone); }
    | net_type opt_drive_strength array_range opt_delay3 dig_assign_list ';'
        { $$ = new GramRegVarDecl($1, $3, static_cast<VarDeclList*>($5), @1, PortDirNone); }
    | net_type opt_drive_strength LXKW_SIGNED array_range opt_delay3 dig_assign_list ';'
        { $$ = new GramRegVarDecl($1, $4, static_cast<VarDeclList*>($6), @1, PortDirNone); }
    | net_type opt_drive_strength vect_scal array_range opt_delay3 dig_assign_list ';'
        { $$ = new GramRegVarDecl($1, $4, static_cast<VarDeclList*>($6), @1, PortDirNone); }
    | net_type opt_drive_strength vect_scal LXKW_SIGNED array_range opt_delay3 dig_assign_list ';'
        { $$ = new GramRegVarDecl($1, $5, static_cast<VarDeclList*>($7), @1, PortDirNone); }
    | net_type nonstd_attribute dig_assign_list ';'
        {
            std::unique_ptr<AttributeList> attributes($2);
            $$ = new GramRegVarDecl($1, nullptr, static_cast<VarDeclList*>($3), @1, PortDirNone);
            $$->setAttributes(*attributes);
        }
    | LXKW_GROUND comma_sep_list ';' { $$ = new GramGroundDecl($2, @1); }
    ;
reg_declaration
    : LXKW_REG dig_assign_list ';'
        { $$ = new GramRegVarDecl(PortTypeReg, nullptr, static_cast<VarDeclList*>($2), @1, PortDirNone); }
    | LXKW_REG LXKW_SIGNED dig_assign_list ';'
        { $$ = new GramRegVarDecl(PortTypeReg, nullptr, static_cast<VarDeclList*>($3), @1, PortDirNone); }
    | LXKW_REG array_range dig_assign_list ';'
        { $$ = new GramRegVarDecl(PortTypeReg, $2, static_cast<VarDeclList*>($3), @1, PortDirNone); }
    | LXKW_REG LXKW_SIGNED array_range dig_assign_list ';'
        { $$ = new GramRegVarDecl(PortTypeReg, $3, static_cast<VarDeclList*>($4), @1, PortDirNone); }
    | port_dir LXKW_REG comma_sep_list ';'
        { $$ = new GramRegVarDecl(PortTypeReg, nullptr, portRegEntries($3), @1, $1); }
    | port_dir LXKW_REG array_range comma_sep_list ';'
        { $$ = new GramRegVarDecl(PortTypeReg, $3, portRegEntries($4), @1, $1); }
    ;
vect_scal
    : LXKW_VECTORED
    | LXKW_SCALARED
    ;
dig_assign_list
    : LXT_ID { $$ = new VarDeclList{varDeclEntry($1, nullptr, nullptr)}; }
    | LXT_ID array_range_list { $$ = new VarDeclList{varDeclEntry($1, nullptr, $2)}; }
    | dig_assign_list ',' LXT_ID
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, nullptr, nullptr)); }
    | dig_assign_list ',' LXT_ID array_range_list
        { $$ = $1; static_cast<VarDeclList*>($$)->push_back(varDeclEntry($3, nullptr, $4)); }
    ;
net_type
    : LXKW_WIRE opt_logic { $$ = PortTypeWire; }
    ;
opt_logic
    : %empty
    | LXKW_LOGIC
    ;
opt_drive_strength
    : %empty
    ;
opt_delay3
    : %empty
    ;
opt_sign
    : %empty
    ;
opt_range
    : array_range
    | %empty { $$ = nullptr; }
    ;
opt_trailing_id
    : %empty
    | ':' LXT_ID
        { if (parseContext->keywordSet() != Keywords1800_2005)
              warnAtLocation(parseContext, @1,
                             VLX_MSG(IdFeatureAfterEnd)); }
    ;
timeunits_decl
    : time_unit time_lit ';'
    | time_unit time_lit '/' time_lit ';'
    | time_prec time_lit ';'
    | time_unit time_lit ';' time_prec time_lit ';'
    | time_prec time_lit ';' time_unit time_lit ';'
    ;
time_unit
    : LXKW_TIMEUNIT
    ;
time_prec
    : LXKW_TIMEPRECISION
    ;
time_lit
    : LXN_UNSIGNED_INT LXT_ID
    | LXN_REALNUM LXT_ID
    ;
opt_timeunits_decl
    : %empty
    | timeunits_decl
    ;

%%

namespace VLX {

void Parser::error(const location_type& /*location*/, const std::string& message)
{
    std::string text = readableSyntaxMessage(message);
    parseContext->reportError(text.c_str(), true);
}

} // namespace VLX
