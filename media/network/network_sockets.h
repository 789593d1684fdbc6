// The library's TCP connections: up to 4096 connections reached by NetworkHandle, each with a
// receive and a send ring, either framed (messages behind a 4-byte little-endian length) or
// raw (bytes as they come). The network starts on first use; the message pump runs its event
// step once per pass and the library end closes it. The HTTP downloads are the one user.
// Callers hold the API lock.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"

// Starts the network when it is not started: 0, or -1. Called on first use.
int InitNetwork();
// Closes every connection and ends the network; tolerates one never started. 0.
int EndNetworkConnections();

// Connects to an IPv4 address (first octet in the low byte) and port (-1: 10001), waiting up
// to the connection time-out: the connection's handle, or -1. A framed connection already
// standing to the same place is handed out again.
NetworkHandle ConnectNetWork(std::uint32_t address, int port);
// Takes one waiting connection from the listening slot: 1, or -1.
int AcceptNetWork();
// Sends what is still queued (for up to a second each way), then closes: 0, or -1.
int CloseNetWork(NetworkHandle handle);
// Framed: queues one message's bytes, 0. Raw: sends, queueing what the socket cannot take yet,
// and returns the length. -1 for a bad handle, a negative length or a lost connection.
int NetWorkSend(NetworkHandle handle, const void* data, int length);
// Framed: takes `length` bytes of complete messages, 0 (-1 and nothing taken when fewer are
// complete). Raw: the bytes received (0 once the peer closed, -1 when none are waiting).
int NetWorkRecv(NetworkHandle handle, void* buffer, int length);
// The same without taking the bytes.
int NetWorkRecvToPeek(NetworkHandle handle, void* buffer, int length);
// Framed: the bytes of complete messages waiting. Raw: 1 when bytes wait, 0 when the peer has
// closed and nothing is left, negative when none are waiting yet or on error.
int GetNetWorkDataLength(NetworkHandle handle);
// 1 while connected; 0 (and the loss noticed) once the connection is down; -1 bad handle.
int GetNetWorkAcceptState(NetworkHandle handle);
// The IPv4 address of a host name or dotted address into `address` (first octet first): 0, -1
// not found, -2 no IPv4 address.
int GetHostAddress(const char* host, std::uint8_t address[4]);
// The event step: with closeCheck 1, closes connections in error and lost connections whose loss
// was noticed (when they may be closed by it); then moves bytes for every socket that is ready,
// without waiting. Nothing while no connection exists. 0.
int ProcessNetworkMessages(int closeCheck);

// Moves the bytes of one connection between its socket and its rings (internal; tests).
int RecvSocket(NetworkHandle handle);
int SendSocket(NetworkHandle handle);

// Settings taken by connections made later: raw (1) or framed (0), and whether the event step
// may close a lost connection (0) or not (1).
void SetNetworkRawMode(int raw);
int GetNetworkRawMode();
void SetNetworkNoAutoClose(int noAutoClose);
int GetNetworkNoAutoClose();

// Whether the library has posted its own close message: the network does not start then. The
// main window sets the query; without one, no close is posted.
void SetCloseMessagePostedQuery(int (*isCloseMessagePosted)());

// Tests only: makes a listening socket of the driver the listening slot, from which the event
// step accepts connections. Its handle, or -1 (the network could not start, or the slot is
// taken).
NetworkHandle InstallListeningSocket(int socket);
// Tests only: the handle of the connection in a slot (0 to 4096), -1 when the slot is empty.
NetworkHandle NetworkHandleAtSlot(int slot);
