// The compiler's message catalogue: every error, warning and status format the front end, the
// syntax tree, the module layer, the code generator, the derivative analysis, the database and
// model-library layers and the driver raise, listed once in MessageCatalogue.def.
//
// A call site names its message by id and still hands the printf-checked entry a constant
// string: VLX_MSG(Id) is a constant expression that reads the text out of the constexpr table
// below, so gcc checks the arguments against the catalogue text exactly as it did against a
// literal written at the call.
//
//     raiseErrorAtName(context, name, VLX_MSG(UnrecognizedDomainType), name);
//
// The enum MessageId and the table kMessageCatalogue are both made from the one list, so the
// table's row for an id is at the id's position.
#pragma once

#include <cstddef>
#include <cstring>

enum class MessageKind {
    Error, // a compile or run error the user sees
    Warning, // a warning (or a compile error under -strict where the call site says so)
    Status, // a progress or status report
    Internal, // a state that cannot happen, reported as an internal error
};

enum class MessageId : int {
#define VLX_MESSAGE(id, kind, level, text) id,
#include "driver/ground/MessageCatalogue.def"
#undef VLX_MESSAGE
};

struct MessageEntry {
    MessageId id;
    const char* name;
    MessageKind kind;
    // The -W level from which a warning is shown; 0 for the other kinds.
    int level;
    const char* format;
};

inline constexpr MessageEntry kMessageCatalogue[] = {
#define VLX_MESSAGE(id, kind, level, text) {MessageId::id, #id, MessageKind::kind, level, text},
#include "driver/ground/MessageCatalogue.def"
#undef VLX_MESSAGE
};

inline constexpr std::size_t kMessageCount =
    sizeof(kMessageCatalogue) / sizeof(kMessageCatalogue[0]);

constexpr const MessageEntry& messageEntry(MessageId id)
{
    return kMessageCatalogue[static_cast<std::size_t>(id)];
}

constexpr const char* messageFormat(MessageId id)
{
    return messageEntry(id).format;
}

// The catalogue text of an id, as a constant the printf checks of the called entry can read.
#define VLX_MSG(id) messageFormat(MessageId::id)

// The catalogue row of a format a call site handed over (VLX_MSG(Id) gives the row's own text,
// and the texts are unique), null for a format of the call site's own ("%s" of a text formatted
// earlier). Read when a message is raised, never on a hot path.
inline const MessageEntry* catalogueEntryOf(const char* format)
{
    if (format == nullptr) return nullptr;
    for (const MessageEntry& entry : kMessageCatalogue)
        if (entry.format == format) return &entry;
    for (const MessageEntry& entry : kMessageCatalogue)
        if (std::strcmp(entry.format, format) == 0) return &entry;
    return nullptr;
}

// The level a warning text put together at run time from pieces is shown from: such a text has
// no row of its own.
inline constexpr int kUnlistedWarningLevel = 1;

// The level from which a warning with the text of the given row is shown: the row's own, or that
// of the warning row with the same text when the row found is of another kind; a text without a
// row (null) is an unlisted one.
inline int warningLevelOf(const MessageEntry* row)
{
    if (row == nullptr) return kUnlistedWarningLevel;
    if (row->kind == MessageKind::Warning) return row->level;
    for (const MessageEntry& entry : kMessageCatalogue)
        if (entry.kind == MessageKind::Warning && std::strcmp(entry.format, row->format) == 0)
            return entry.level;
    return kUnlistedWarningLevel;
}
