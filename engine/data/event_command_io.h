// The stored forms of event commands and move routes, shared by the map file, the common-event
// file and the save file. Readers work over the bounded data-file cursor (a save is read through
// the save buffer's cursor, whose failures set its load-error flag) and refuse a record that
// does not fit the bytes left; writers build into the growing body writer or the save buffer and
// refuse a record that the layout cannot hold (the counts are single bytes).
#pragma once

#include "engine/base/data_file_body_writer.h"
#include "engine/base/data_file_cursor.h"
#include "engine/base/save_buffer.h"
#include "engine/data/event_script.h"

// At most this many commands in one stored route: a character's index into its route is 16
// bits, and a route it can never run to the end of would never end (nor give the frame back).
inline constexpr std::int32_t kMaxRouteCommands = 65535;

// Route command: u8 code; u8 n, n i32 args; u8 m, m bytes of zero-terminated text. The
// arguments are kept as stored, however few (steps read them through RouteArg), so a route
// read and written back keeps its bytes.
bool ReadRouteCommand(DataFileCursor& cursor, RouteCommand& command);
void WriteRouteCommand(DataFileBodyWriter& writer, const RouteCommand& command);
void WriteRouteCommand(SaveBuffer& buffer, const RouteCommand& command);

// Move route: six setting bytes (1, 2, 3, 0, 4, 5 in that order), i32 count, the commands.
// A count below 0 or above 65535 refuses the route, which then keeps no commands.
bool ReadMoveRoute(DataFileCursor& cursor, MoveRoute& route);
void WriteMoveRoute(DataFileBodyWriter& writer, const MoveRoute& route);
void WriteMoveRoute(SaveBuffer& buffer, const MoveRoute& route);

// Command record: u8 N, N i32 args; u8 indent; u8 M, M strings; u8 route count and, when it is
// 1 or more, one route. A record with no arguments is read as the empty command (code 0), so
// every command read holds its code.
bool ReadCommandRecord(DataFileCursor& cursor, EventCommand& command);
void WriteCommandRecord(DataFileBodyWriter& writer, const EventCommand& command);
void WriteCommandRecord(SaveBuffer& buffer, const EventCommand& command);

// Reads `count` command records into `commands` (replacing what it held); the count is checked
// against the bytes left before anything is sized by it.
bool ReadCommandList(DataFileCursor& cursor, std::int32_t count, std::vector<EventCommand>& commands);

