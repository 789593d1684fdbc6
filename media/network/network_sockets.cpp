// Connections over the installed network driver. Socket events are not messages of a hidden
// window here: the event step polls every socket once, without waiting, and acts on what is
// ready (connect finished, bytes to read, room to send, peer closed, a connection to accept).
#include "media/network/network_sockets.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "media/core/log.h"
#include "media/core/object_handles.h"
#include "media/core/tracked_ptr.h"
#include "media/network/network_driver.h"
#include "media/network/network_rings.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"

namespace {

// Connection records use slots 0 to 4095. Slot 4096 (kListeningSlot) holds the single listening
// socket, so `records` has 4097 entries and Find accepts slots up to 4096.
constexpr std::uint32_t kConnectionSlots = 4096;
constexpr std::uint32_t kListeningSlot = 4096;
// How long ConnectNetWork waits for a connect that is under way before it gives up and logs
// kTimedOut.
constexpr std::uint32_t kConnectTimeoutMilliseconds = 2000;
// Each of CloseNetWork's two flush phases (incoming message, then send queue) gets this long on
// its own.
constexpr std::uint32_t kCloseFlushMilliseconds = 1000;
// A framed peer names each message's length; the rings never grow past this for it.
constexpr std::uint64_t kLargestFramedHold = 64u * 1024 * 1024;
constexpr int kTimedOut = 10060;  // WSAETIMEDOUT

// One connection's state. valid, error, connected, closeNoticed, framed and autoClose are used as
// 0/1 flags. `check` must equal the handle's check bits for Find to return the record.
struct SocketRecord {
    int valid = 0;
    // Set when an incoming framed length cannot be held. From then on Checked refuses every
    // operation on the handle, and the next close check closes it.
    int error = 0;
    int connected = 0;
    // Set by GetNetWorkAcceptState when it reports a lost connection. With autoClose, the next
    // ProcessNetworkMessages(1) then closes the record.
    int closeNoticed = 0;
    // Fixed when the record is made (raw setting 0). A framed connection puts a 4-byte
    // little-endian length before each message in both directions.
    int framed = 0;
    int autoClose = 0;
    std::uint32_t check = 0;
    int socket = -1;
    // Bytes of the incoming framed message still to arrive. It is nonzero from the moment its
    // header is taken until its last byte is in the receive ring.
    std::uint32_t receiveDue = 0;
    RingBufferRecord receiveRing;
    // Length of the incoming message in flight. It is added to completeBytes once the message is
    // whole.
    std::uint32_t messageLength = 0;
    // Bytes of whole messages waiting in the receive ring. Framed reads hand out only these.
    std::uint32_t completeBytes = 0;
    RingBufferRecord sendRing;
    // Bytes of the outgoing framed message still to send. Its header was built from the queue size
    // when the message began.
    std::uint32_t sendDue = 0;
    // Header bytes a short send left; they go out from the end of sendHeader.
    std::uint32_t headerLeft = 0;
    unsigned char sendHeader[4] = {};
    // The address connected to. ConnectNetWork compares it to reuse an open framed connection.
    NetworkAddress peer{};
    // What the event step needs to tell the socket's events apart.
    bool connecting = false;
    // connectFailed and connectError carry the outcome of a connect under way from
    // HandleSocketEvents back to ConnectNetWork's wait loop.
    bool connectFailed = false;
    int connectError = 0;
    // Set once the peer hung up or the socket failed. After that the record is no longer polled.
    bool closeSeen = false;
    bool listening = false;
};

struct NetworkState {
    std::array<SocketRecord*, kConnectionSlots + 1> records{};
    // The slots in use, newest first, so that the event step visits only open records.
    std::vector<std::uint32_t> open;
    bool started = false;
    // raw and noAutoClose are read only when a record is made. Changing them leaves existing
    // connections as they are.
    int raw = 0;
    int noAutoClose = 0;
    // Check value for the next record, wrapping at kHandleCheckLimit. A reused slot thus usually
    // gets a check that old handles do not carry.
    std::uint32_t checkCounter = 0;
    // Reentrancy flags, needed because RecvSocket, SendSocket and ProcessNetworkMessages call one
    // another. receiving and sending stop RecvSocket and SendSocket from nesting; stepping stops
    // the event step from running inside its own dispatch.
    bool receiving = false;
    bool sending = false;
    bool stepping = false;
    // Last driver or timeout error number. LogNetworkError prints it in brackets.
    int lastError = 0;
};

NetworkState& State()
{
    // A function-local static, so the state exists from first use and every function shares it.
    static NetworkState state;
    return state;
}

// Set by SetCloseMessagePostedQuery. While it is null, MayStart always allows a lazy start.
int (*g_isCloseMessagePosted)() = nullptr;

NetworkHandle HandleOf(std::uint32_t check, std::uint32_t slot)
{
    return MakeObjectHandle(HandleKind::Network, check, slot);
}

// Turns a handle back into its record. It gives null for a negative handle, for masked high bits
// that differ from the expected pattern, for a slot past kListeningSlot, for an empty slot, or for
// a check that differs; the last case refuses a handle to a slot that was freed and reused.
SocketRecord* Find(NetworkHandle handle)
{
    if (handle < 0 || (static_cast<std::uint32_t>(handle) & 0x78000000u) != 0x48000000u) {
        return nullptr;
    }
    const std::uint32_t slot = HandleSlotOf(handle);
    if (slot > kListeningSlot) {
        return nullptr;
    }
    SocketRecord* record = State().records[slot];
    if (record == nullptr || record->check != HandleCheckOf(handle)) {
        return nullptr;
    }
    return record;
}

// The two failure texts every operation on a handle logs, with its own name.
int FailNotValid(const char* operation)
{
    // Built on the first failure only. The operation name is appended on each call.
    static const std::string& text = SJIS_TEXT("有効なネットワークハンドルではありません in ");
    return OutputLogText(text + operation + "\n");
}

int FailInError(const char* operation)
{
    static const std::string& text = SJIS_TEXT("このネットワークハンドルにはエラーが発生しています in ");
    return OutputLogText(text + operation + "\n");
}

// The valid and error checks: the record, or null after the failure was logged.
SocketRecord* Checked(NetworkHandle handle, const char* operation, const char* errorName = nullptr)
{
    // An unknown handle returns null without a log line; only an existing record that is invalid
    // or in error is logged. errorName lets the logged name differ from the operation.
    SocketRecord* record = Find(handle);
    if (record == nullptr) {
        return nullptr;
    }
    if (record->valid == 0) {
        FailNotValid(operation);
        return nullptr;
    }
    if (record->error != 0) {
        FailInError(errorName != nullptr ? errorName : operation);
        return nullptr;
    }
    return record;
}

int LogNetworkError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int LogNetworkError(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf truncates a longer text to 1023 bytes plus the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // State().lastError is printed with the text, so callers set it (NoteDriverError, or the
    // connect wait) before logging.
    return AddLogFormat(SJIS_TEXT("ネットワークログ。%s[%d]").c_str(), text, State().lastError);
}

void NoteDriverError()
{
    State().lastError = ActiveNetworkDriver().lastError();
}

std::uint32_t ElapsedSince(std::uint32_t start)
{
    // Unsigned subtraction keeps the result right across a wrap of the clock. Example: start
    // 0xFFFFFF00 and now 0x100 give 512.
    return platform::NowMilliseconds() - start;
}

// Waits in the driver's poll until the socket is ready as wanted or the time is up: true when
// something is ready (an error or hang-up counts).
bool WaitForSocket(int socket, std::uint32_t wanted, std::uint32_t start, std::uint32_t limit)
{
    // The poll gets only what is left of the limit. Example: limit 2000 with 1500 elapsed gives a
    // 500 ms wait; at or past the limit there is no poll at all.
    const std::uint32_t elapsed = ElapsedSince(start);
    if (elapsed >= limit) {
        return false;
    }
    NetworkPoll entry{socket, wanted, 0};
    return ActiveNetworkDriver().poll(&entry, 1, static_cast<int>(limit - elapsed)) > 0 && entry.ready != 0;
}

// Makes a record in `slot`; null when it cannot be allocated (logged).
SocketRecord* MakeRecord(std::uint32_t slot)
{
    // Zeroed tracked memory, then placement new runs the member initializers over it.
    // DestroyRecord undoes both in reverse order.
    void* block = AllocTrackedZeroedFrom(sizeof(SocketRecord));
    if (block == nullptr) {
        OutputLogText(SJIS_TEXT("ソケット用のメモリの確保に失敗しました\n"));
        return nullptr;
    }
    auto* record = new (block) SocketRecord();
    NetworkState& state = State();
    record->valid = 1;
    record->framed = state.raw == 0 ? 1 : 0;
    record->autoClose = state.noAutoClose == 0 ? 1 : 0;
    // The handle's check count is taken once, so the record and every copy of its handle agree
    // even when another connection is made while this one waits.
    record->check = state.checkCounter;
    // The counter wraps at kHandleCheckLimit, so checks repeat only after that many records.
    state.checkCounter = (state.checkCounter + 1) % kHandleCheckLimit;
    state.records[slot] = record;
    // Newest first, so the event step and ConnectNetWork's reuse scan meet the most recent record
    // first.
    state.open.insert(state.open.begin(), slot);
    return record;
}

void DestroyRecord(std::uint32_t slot)
{
    // A second call for the same slot finds it empty and does nothing. Once the slot is null, Find
    // refuses every copy of the old handle.
    SocketRecord* record = State().records[slot];
    if (record == nullptr) {
        return;
    }
    // A record that never got a socket keeps -1 and closes nothing.
    if (record->socket >= 0) {
        ActiveNetworkDriver().close(record->socket);
    }
    FreeRingBuffer(&record->receiveRing);
    FreeRingBuffer(&record->sendRing);
    record->~SocketRecord();
    FreeTracked(record);
    NetworkState& state = State();
    state.records[slot] = nullptr;
    std::erase(state.open, slot);
}

int FirstFreeSlot()
{
    // Lowest free connection slot first. The listening slot is never handed out here.
    for (std::uint32_t slot = 0; slot < kConnectionSlots; ++slot) {
        if (State().records[slot] == nullptr) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// Clears the flag on every way out of a guarded call.
struct GuardFlag {
    // Sets the flag for the guard's lifetime. The destructor clears it on every return path.
    explicit GuardFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~GuardFlag() { flag_ = false; }
    GuardFlag(const GuardFlag&) = delete;
    GuardFlag& operator=(const GuardFlag&) = delete;
    bool& flag_;
};

bool MayStart()
{
    // False while the query reports a posted close message. In that case look-ups and connects do
    // not start the network lazily.
    return g_isCloseMessagePosted == nullptr || g_isCloseMessagePosted() == 0;
}

// Receives up to `wanted` bytes into the receive ring at its write position, in two pieces
// when they do not fit before the end of the storage: the bytes received (0 when none came).
std::uint32_t ReceiveIntoRing(SocketRecord& record, std::uint32_t wanted)
{
    const NetworkDriver& driver = ActiveNetworkDriver();
    RingBufferRecord& ring = record.receiveRing;
    // RecvSocket grows the ring for the whole message before asking, so `wanted` fits. Example:
    // capacity 16, write position 12, wanted 10. The first receive asks for 4; if all 4 come, the
    // position becomes 0 and up to 6 more are asked for at the start of the storage.
    WrapRingBuffer(&ring);
    const std::uint32_t room = ring.capacity - ring.writePosition;
    const std::uint32_t first = wanted < room ? wanted : room;
    const std::int64_t got = driver.receive(record.socket, ring.storage + ring.writePosition, first, false);
    // Would-block, a broken connection and a closed peer all count as nothing received here.
    if (got <= 0) {
        return 0;
    }
    std::uint32_t count = static_cast<std::uint32_t>(got);
    // Filling the room leaves the position at the capacity. The next WrapRingBuffer turns that
    // into 0.
    ring.writePosition += count;
    if (count == first && wanted > first) {
        ring.writePosition = 0;
        const std::int64_t more = driver.receive(record.socket, ring.storage, wanted - first, false);
        // A second piece that would block keeps the first piece's count.
        if (more > 0) {
            count += static_cast<std::uint32_t>(more);
            ring.writePosition = static_cast<std::uint32_t>(more);
        }
    }
    ring.held += count;
    return count;
}

// Sends up to `wanted` queued bytes from the send ring's read position, in two pieces when
// they wrap: the bytes sent (they leave the ring), or -1 when the connection is broken.
std::int64_t SendFromRing(SocketRecord& record, std::uint32_t wanted)
{
    const NetworkDriver& driver = ActiveNetworkDriver();
    RingBufferRecord& ring = record.sendRing;
    // Mirrors ReceiveIntoRing on the read side. Only a broken first piece gives -1. A would-block
    // gives 0 and leaves the ring untouched. A second piece that fails keeps the first piece's
    // count.
    WrapRingBuffer(&ring);
    const std::uint32_t room = ring.capacity - ring.readPosition;
    const std::uint32_t first = wanted < room ? wanted : room;
    const std::int64_t sent = driver.send(record.socket, ring.storage + ring.readPosition, first);
    if (sent == kNetworkBroken) {
        return -1;
    }
    if (sent <= 0) {
        return 0;
    }
    std::uint32_t count = static_cast<std::uint32_t>(sent);
    ring.readPosition += count;
    if (count == first && wanted > first) {
        ring.readPosition = 0;
        const std::int64_t more = driver.send(record.socket, ring.storage, wanted - first);
        if (more > 0) {
            count += static_cast<std::uint32_t>(more);
            ring.readPosition = static_cast<std::uint32_t>(more);
        }
    }
    ring.held -= count;
    return count;
}

// A raw connection's queue: whatever a short send left goes out as the socket takes it.
int FlushRawQueue(SocketRecord& record)
{
    // Stops when the queue is empty or the socket takes nothing. The rest waits for the next
    // writable event.
    while (record.sendRing.held > 0) {
        const std::int64_t sent = SendFromRing(record, record.sendRing.held);
        if (sent < 0) {
            // Nothing queued can reach a broken connection.
            FreeRingBuffer(&record.sendRing);
            return -1;
        }
        if (sent == 0) {
            break;
        }
    }
    return 0;
}

// Each framed message is a 4-byte little-endian length and then that many queued bytes. An
// interrupted header resumes from headerLeft and a body from sendDue, so a call may stop at any
// byte and the next one continues. Always 0.
int SendFramedMessages(NetworkHandle handle, SocketRecord& record)
{
    const NetworkDriver& driver = ActiveNetworkDriver();
    for (;;) {
        if (record.headerLeft != 0) {
            const std::int64_t sent =
                driver.send(record.socket, record.sendHeader + (4 - record.headerLeft), record.headerLeft);
            if (sent > 0) {
                record.headerLeft -= static_cast<std::uint32_t>(sent);
            }
            // The body waits until every header byte is out.
            if (record.headerLeft != 0) {
                return 0;
            }
        }
        if (record.sendDue == 0) {
            // A message carries everything queued when its header goes out.
            record.sendDue = record.sendRing.held;
            for (int i = 0; i < 4; ++i) {
                record.sendHeader[i] = static_cast<unsigned char>(record.sendDue >> (8 * i));
            }
            const std::int64_t sent = driver.send(record.socket, record.sendHeader, 4);
            // When no header byte went out, sendDue goes back to 0. The next call then measures
            // the queue again, which may have grown meanwhile.
            if (sent <= 0) {
                record.sendDue = 0;
                return 0;
            }
            if (sent < 4) {
                // Example: 1 of 4 header bytes sent leaves headerLeft 3, and the next call sends
                // sendHeader[1..3].
                record.headerLeft = 4 - static_cast<std::uint32_t>(sent);
                return 0;
            }
        }
        const std::int64_t sent = SendFromRing(record, record.sendDue);
        // A broken connection counts as nothing sent here.
        const std::uint32_t count = sent > 0 ? static_cast<std::uint32_t>(sent) : 0;
        record.sendDue -= count;
        const int pumped = ProcessNetworkMessages(0);
        // The pump can run handlers that destroy this record, so it is found again before any
        // field is read.
        if (Find(handle) != &record) {
            return 0;
        }
        // Another pass runs only when this message went out whole and more bytes were queued
        // meanwhile. That next pass starts a new message with its own header.
        if (pumped != 0 || count == 0 || record.sendDue != 0) {
            return 0;
        }
        if (record.sendRing.held == 0) {
            return 0;
        }
    }
}

// One socket's events as the poll found them.
void HandleSocketEvents(NetworkHandle handle, std::uint32_t ready)
{
    // A handle, not a pointer, is passed in, because an earlier entry of the same poll can destroy
    // this record.
    SocketRecord* record = Find(handle);
    if (record == nullptr || ready == 0) {
        return;
    }
    if (record->listening) {
        // On the listener, readability means a waiting connection. Each event accepts one.
        if ((ready & kNetworkReadable) != 0) {
            AcceptNetWork();
        }
        return;
    }
    if (record->connecting) {
        // A connect under way is settled by its first event. A pending error or an error flag
        // fails it, with a fixed number when the driver names none. ConnectNetWork's wait loop
        // reads the outcome.
        record->connecting = false;
        const int error = ActiveNetworkDriver().pendingError(record->socket);
        if (error == 0 && (ready & kNetworkError) == 0) {
            record->connected = 1;
        } else {
            record->connectFailed = true;
            record->connectError = error != 0 ? error : 10061;
        }
        return;
    }
    if ((ready & kNetworkReadable) != 0) {
        RecvSocket(handle);
    }
    // Each step checks Find again, since RecvSocket can destroy the record or leave it in error.
    if ((ready & kNetworkWritable) != 0 && Find(handle) == record && record->sendRing.held > 0) {
        SendSocket(handle);
    }
    if ((ready & (kNetworkHangUp | kNetworkError)) != 0 && Find(handle) == record && !record->closeSeen) {
        // The peer's close is reported once; the loss is noticed when someone asks.
        record->closeSeen = true;
        // The record stays open and holds its data. closeNoticed is reset, so the auto-close waits
        // until GetNetWorkAcceptState has reported the loss.
        record->connected = 0;
        record->closeNoticed = 0;
    }
}

}  // namespace

void SetCloseMessagePostedQuery(int (*isCloseMessagePosted)())
{
    g_isCloseMessagePosted = isCloseMessagePosted;
}

void SetNetworkRawMode(int raw)
{
    // Read only by MakeRecord, so it applies to connections made afterwards.
    State().raw = raw;
}

int GetNetworkRawMode()
{
    return State().raw;
}

void SetNetworkNoAutoClose(int noAutoClose)
{
    State().noAutoClose = noAutoClose;
}

int GetNetworkNoAutoClose()
{
    return State().noAutoClose;
}

int InitNetwork()
{
    NetworkState& state = State();
    // A second call does nothing. Sockets are opened per connection, so starting only clears the
    // tables and always gives 0.
    if (state.started) {
        return 0;
    }
    OutputLogText(SJIS_TEXT("ネットワーク関連を初期化します\n"));
    IncreaseLogIndent();
    state.records.fill(nullptr);
    state.open.clear();
    state.started = true;
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("初期化を完了しました \n"));
    return 0;
}

int EndNetworkConnections()
{
    NetworkState& state = State();
    if (state.started) {
        OutputLogText(SJIS_TEXT("ネットワーク関連の終了処理を行います \n"));
        // A copy, because CloseNetWork erases from state.open while the list is walked.
        const std::vector<std::uint32_t> open = state.open;
        for (const std::uint32_t slot : open) {
            if (SocketRecord* record = state.records[slot]) {
                CloseNetWork(HandleOf(record->check, slot));
            }
        }
        // Whatever the close could not take (a record left invalid) goes too.
        while (!state.open.empty()) {
            DestroyRecord(state.open.front());
        }
    }
    const bool wasStarted = state.started;
    const int raw = state.raw;
    const int noAutoClose = state.noAutoClose;
    const std::uint32_t counter = state.checkCounter;
    // Resets every other field, started included, so a later look-up or connect starts the network
    // again.
    state = NetworkState{};
    // The settings belong to their callers; the counter keeps running so old handles stay
    // refused after a restart.
    state.raw = raw;
    state.noAutoClose = noAutoClose;
    state.checkCounter = counter;
    // Called even when the network never started; the driver tolerates that.
    ActiveNetworkDriver().end();
    if (wasStarted) {
        OutputLogText(SJIS_TEXT("ネットワーク関連の終了処理は完了しました\n"));
    }
    return 0;
}

// One event step, always returning 0. It does nothing before start or while already dispatching.
// With closeCheck 1 (the message pump) it first closes records in error and records whose noticed
// loss allows auto-close. It then polls every open socket once without waiting and handles what is
// ready.
int ProcessNetworkMessages(int closeCheck)
{
    NetworkState& state = State();
    if (!state.started || state.stepping) {
        return 0;
    }
    if (closeCheck == 1) {
        // A copy, since each close erases from state.open.
        const std::vector<std::uint32_t> open = state.open;
        for (const std::uint32_t slot : open) {
            SocketRecord* record = state.records[slot];
            if (record != nullptr && record->valid != 0 &&
                (record->error != 0 || (record->connected == 0 && record->closeNoticed != 0 && record->autoClose != 0))) {
                CloseNetWork(HandleOf(record->check, slot));
            }
        }
    }
    std::vector<NetworkPoll> entries;
    std::vector<NetworkHandle> handles;
    for (const std::uint32_t slot : state.open) {
        const SocketRecord* record = state.records[slot];
        if (record == nullptr || record->valid == 0 || record->error != 0 || record->socket < 0) {
            continue;
        }
        std::uint32_t wanted = 0;
        // What is polled: a listener for waiting connections, a connect under way for writability,
        // and a live connection for reading (and for writing only while bytes are queued). A
        // record whose peer closed is skipped.
        if (record->listening) {
            wanted = kNetworkReadable;
        } else if (record->connecting) {
            wanted = kNetworkWritable;
        } else if (!record->closeSeen) {
            wanted = kNetworkReadable | (record->sendRing.held > 0 ? kNetworkWritable : 0u);
        } else {
            continue;
        }
        entries.push_back({record->socket, wanted, 0});
        // Handles rather than pointers are kept, because handling one entry can destroy records
        // later in the list.
        handles.push_back(HandleOf(record->check, slot));
    }
    if (entries.empty()) {
        return 0;
    }
    // A poll with nothing ready, or one that failed, ends the step.
    if (ActiveNetworkDriver().poll(entries.data(), static_cast<int>(entries.size()), 0) <= 0) {
        return 0;
    }
    // Set only around dispatch, so pumps made by the handlers themselves return at once.
    GuardFlag stepping(state.stepping);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        HandleSocketEvents(handles[i], entries[i].ready);
    }
    return 0;
}

int GetHostAddress(const char* host, std::uint8_t address[4])
{
    // The network starts on first use unless a close message is posted. Results are -1 for no such
    // host or no start, and -2 for a host without an IPv4 address.
    if (!State().started && (!MayStart() || InitNetwork() != 0)) {
        return -1;
    }
    NetworkAddress found{};
    const int result = ActiveNetworkDriver().lookUpHost(host, &found);
    if (result != 0) {
        return result == -2 ? -2 : -1;
    }
    for (int i = 0; i < 4; ++i) {
        address[i] = found.ipv4[i];
    }
    return 0;
}

NetworkHandle ConnectNetWork(std::uint32_t address, int port)
{
    NetworkState& state = State();
    if (!state.started && (!MayStart() || InitNetwork() != 0)) {
        return -1;
    }
    ProcessNetworkMessages(0);
    // Port -1 takes the default 10001.
    const std::uint16_t portNumber = static_cast<std::uint16_t>(port == -1 ? 10001 : port);
    // The address's lowest byte is the first octet. Example: 0x0100007F gives 127.0.0.1.
    NetworkAddress where{{static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                          static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24)},
                         portNumber};
    // A framed connection is one conversation with its peer and is shared; a raw one is one
    // request's own stream, never handed to another caller.
    if (state.raw == 0) {
        for (const std::uint32_t slot : state.open) {
            const SocketRecord* record = state.records[slot];
            // slot < kConnectionSlots leaves out the listener. Only a connected framed record for
            // the same address and port is reused, and the caller gets that record's existing
            // handle.
            if (slot < kConnectionSlots && record->valid != 0 && record->connected != 0 && record->framed != 0 &&
                record->peer.port == portNumber &&
                record->peer.ipv4[0] == where.ipv4[0] && record->peer.ipv4[1] == where.ipv4[1] &&
                record->peer.ipv4[2] == where.ipv4[2] && record->peer.ipv4[3] == where.ipv4[3]) {
                return HandleOf(record->check, slot);
            }
        }
    }
    const int freeSlot = FirstFreeSlot();
    if (freeSlot < 0) {
        return OutputLogText(SJIS_TEXT("ソケットに空きがありません\n"));
    }
    const std::uint32_t slot = static_cast<std::uint32_t>(freeSlot);
    SocketRecord* record = MakeRecord(slot);
    if (record == nullptr) {
        return -1;
    }
    record->peer = where;
    const NetworkHandle handle = HandleOf(record->check, slot);
    const NetworkDriver& driver = ActiveNetworkDriver();
    // Every failure after the record exists destroys it, which also closes its socket.
    auto fail = [&] {
        DestroyRecord(slot);
        return -1;
    };
    record->socket = driver.openSocket();
    if (record->socket < 0) {
        NoteDriverError();
        LogNetworkError("%s", SJIS_TEXT("WINSOCK.DLLが動作していません、ソケットの作成に失敗しました").c_str());
        return fail();
    }
    const int started = driver.connect(record->socket, where);
    // 0 means connected at once; 1 means under way. In that case the loop waits up to 2 s, pumping
    // events so HandleSocketEvents can settle the connect. Any other result takes the driver's
    // error number.
    if (started == 0) {
        record->connected = 1;
    } else if (started == 1) {
        record->connecting = true;
        const std::uint32_t start = platform::NowMilliseconds();
        while (ElapsedSince(start) < kConnectTimeoutMilliseconds) {
            const bool ready = WaitForSocket(record->socket, kNetworkWritable, start, kConnectTimeoutMilliseconds);
            ProcessNetworkMessages(0);
            // The record is found again after each pump, since the pump may have destroyed it.
            record = Find(handle);
            if (record == nullptr) {
                return -1;
            }
            // A refused connection ends the wait at once.
            if (record->connected != 0 || record->connectFailed || !ready) {
                break;
            }
        }
        // Set even when the connect succeeded. It is only printed when the failure below is
        // logged.
        state.lastError = record->connectFailed ? record->connectError : kTimedOut;
    } else {
        NoteDriverError();
    }
    if (record->connected == 0) {
        LogNetworkError(SJIS_TEXT("%d.%d.%d.%d への接続に失敗しました。\n").c_str(), where.ipv4[0], where.ipv4[1],
                        where.ipv4[2], where.ipv4[3]);
        return fail();
    }
    // Cleared so the event step polls the record as a live connection from now on.
    record->connecting = false;
    return handle;
}

// Reached when the listening socket is readable. Returns 1 with a new connected record in the
// lowest free slot, or -1 without a listener or when the record or accept fails.
int AcceptNetWork()
{
    NetworkState& state = State();
    SocketRecord* listening = state.records[kListeningSlot];
    if (listening == nullptr) {
        return -1;
    }
    const int freeSlot = FirstFreeSlot();
    if (freeSlot < 0) {
        return OutputLogText(SJIS_TEXT("空きソケットデータがなかったので accept を拒否しました \n"));
    }
    const std::uint32_t slot = static_cast<std::uint32_t>(freeSlot);
    const int listeningSocket = listening->socket;
    SocketRecord* record = MakeRecord(slot);
    if (record == nullptr) {
        return -1;
    }
    // The accepted record counts as connected from the start. It takes the raw and auto-close
    // settings in force at this moment.
    record->connected = 1;
    NetworkAddress peer{};
    record->socket = ActiveNetworkDriver().accept(listeningSocket, &peer);
    if (record->socket < 0) {
        NoteDriverError();
        DestroyRecord(slot);
        return LogNetworkError("%s", SJIS_TEXT("acceptに失敗しました").c_str());
    }
    record->peer = peer;
    return 1;
}

NetworkHandle InstallListeningSocket(int socket)
{
    NetworkState& state = State();
    // Only one listener may exist; a second install gives -1. Unlike look-ups and connects, this
    // start ignores the close-message query.
    if ((!state.started && InitNetwork() != 0) || state.records[kListeningSlot] != nullptr) {
        return -1;
    }
    SocketRecord* record = MakeRecord(kListeningSlot);
    if (record == nullptr) {
        return -1;
    }
    record->listening = true;
    record->connected = 1;
    record->socket = socket;
    return HandleOf(record->check, kListeningSlot);
}

NetworkHandle NetworkHandleAtSlot(int slot)
{
    // Gives -1 for a negative, too large or empty slot. Otherwise it gives the handle built from
    // the record's current check.
    if (slot < 0 || static_cast<std::uint32_t>(slot) > kListeningSlot || State().records[static_cast<std::uint32_t>(slot)] == nullptr) {
        return -1;
    }
    return HandleOf(State().records[static_cast<std::uint32_t>(slot)]->check, static_cast<std::uint32_t>(slot));
}

int CloseNetWork(NetworkHandle handle)
{
    // Returns -1 before start or for an unknown or invalid handle. It gives 0 once the record is
    // gone, including when the flush itself destroyed it.
    if (!State().started) {
        return -1;
    }
    SocketRecord* record = Find(handle);
    if (record == nullptr || record->valid == 0) {
        return -1;
    }
    ProcessNetworkMessages(0);
    record = Find(handle);
    if (record == nullptr) {
        return -1;
    }
    // The rest of a message on its way in, then what is still queued to go out, each for at
    // most a second; a wait that sees nothing ready has used its time.
    std::uint32_t start = platform::NowMilliseconds();
    while (record->receiveDue != 0 && record->error == 0) {
        if (!WaitForSocket(record->socket, kNetworkReadable, start, kCloseFlushMilliseconds)) {
            break;
        }
        // A pass that moves nothing ends the loop, so a peer that stalls cannot hold the close for
        // the whole second each time.
        const std::uint32_t before = record->receiveDue;
        RecvSocket(handle);
        if (Find(handle) != record || record->receiveDue == before) {
            break;
        }
    }
    if (Find(handle) != record) {
        return 0;
    }
    start = platform::NowMilliseconds();
    while (record->sendRing.held > 0 || record->headerLeft != 0) {
        if (!WaitForSocket(record->socket, kNetworkWritable, start, kCloseFlushMilliseconds)) {
            break;
        }
        const std::uint32_t before = record->sendRing.held + record->headerLeft;
        SendSocket(handle);
        if (Find(handle) != record || record->sendRing.held + record->headerLeft == before) {
            break;
        }
    }
    if (Find(handle) != record) {
        return 0;
    }
    // The record goes even when the flush did not finish, together with whatever it still held.
    DestroyRecord(HandleSlotOf(handle));
    return 0;
}

int RecvSocket(NetworkHandle handle)
{
    NetworkState& state = State();
    // Returns -1 for an unknown handle, when nested, when Checked refuses, or for a length that
    // cannot be held; 0 otherwise. Raw connections are left to the driver. Framed ones pull
    // headers and message bytes into the ring until nothing more comes.
    if (Find(handle) == nullptr || state.receiving) {
        return -1;
    }
    GuardFlag guard(state.receiving);
    ProcessNetworkMessages(0);
    SocketRecord* record = Checked(handle, "RecvSocket");
    if (record == nullptr) {
        return -1;
    }
    if (record->framed == 0) {
        return 0;
    }
    const NetworkDriver& driver = ActiveNetworkDriver();
    for (;;) {
        std::uint32_t count = 0;
        if (record->receiveDue == 0) {
            unsigned char header[4];
            // A header is taken only when all 4 bytes are there (peeked first). A partial header
            // stays queued in the socket.
            if (driver.receive(record->socket, header, 4, true) < 4) {
                return 0;
            }
            driver.receive(record->socket, header, 4, false);
            // Little-endian. Example: bytes 10 00 00 00 give a length of 16.
            const std::uint32_t length = static_cast<std::uint32_t>(header[0]) |
                                         static_cast<std::uint32_t>(header[1]) << 8 |
                                         static_cast<std::uint32_t>(header[2]) << 16 |
                                         static_cast<std::uint32_t>(header[3]) << 24;
            // The length is the peer's word: a hold past the bound is refused like a ring
            // that cannot grow, before anything is allocated.
            if (static_cast<std::uint64_t>(record->receiveRing.held) + length > kLargestFramedHold ||
                ResizeRingBuffer(length, &record->receiveRing) != 0) {
                AddLogFormat(SJIS_TEXT("受信データを保存するリングバッファのリサイズに失敗しました(データサイズ %u byte)").c_str(),
                             length);
                // From now on Checked refuses the handle, and the next close check closes it.
                record->error = 1;
                return -1;
            }
            record->receiveDue = length;
            record->messageLength = length;
            count = 4;
        }
        if (record->receiveDue > 0) {
            const std::uint32_t got = ReceiveIntoRing(*record, record->receiveDue);
            record->receiveDue -= got;
            count += got;
        }
        // A message finished in this pass adds its whole length once. A zero-length message counts
        // through its 4 header bytes and adds 0.
        if (record->receiveDue == 0 && count > 0) {
            record->completeBytes += record->messageLength;
        }
        const int pumped = ProcessNetworkMessages(0);
        if (Find(handle) != record) {
            return 0;
        }
        // The loop goes on only after a whole message, to try the next header.
        if (pumped != 0 || count == 0 || record->receiveDue != 0) {
            return 0;
        }
    }
}

int SendSocket(NetworkHandle handle)
{
    NetworkState& state = State();
    if (Find(handle) == nullptr || state.sending) {
        return -1;
    }
    GuardFlag guard(state.sending);
    ProcessNetworkMessages(0);
    SocketRecord* record = Checked(handle, "SendSocket");
    if (record == nullptr) {
        return -1;
    }
    // Nothing queued and no header left over: nothing to do.
    if (record->sendRing.held == 0 && record->headerLeft == 0) {
        return 0;
    }
    if (record->framed == 0) {
        return FlushRawQueue(*record);
    }
    return SendFramedMessages(handle, *record);
}

int NetWorkSend(NetworkHandle handle, const void* data, int length)
{
    // Results: -1 for a negative length, an unknown or refused handle, or a lost connection. A raw
    // connection gives `length` once every byte is sent or queued. A framed one gives 0 after
    // queuing and trying to send.
    if (length < 0 || Find(handle) == nullptr) {
        return -1;
    }
    ProcessNetworkMessages(0);
    SocketRecord* record = Checked(handle, "NetWorkSend");
    if (record == nullptr || record->connected == 0) {
        return -1;
    }
    // Earlier queued bytes go first, so the new ones follow them in order.
    SendSocket(handle);
    record = Find(handle);
    if (record == nullptr) {
        return -1;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t queued = static_cast<std::uint32_t>(length);
    // Only a raw connection with an empty queue sends directly. Otherwise the bytes must queue
    // behind what is already there.
    if (record->framed == 0 && record->sendRing.held == 0) {
        const std::int64_t sent = ActiveNetworkDriver().send(record->socket, bytes, length);
        if (sent == kNetworkBroken) {
            return -1;
        }
        // What the socket cannot take now waits in the queue, so no request loses its tail.
        const std::uint32_t taken = sent > 0 ? static_cast<std::uint32_t>(sent) : 0;
        bytes += taken;
        queued -= taken;
    }
    if (queued > 0 && AppendRingBuffer(&record->sendRing, bytes, queued) != 0) {
        AddLogFormat(SJIS_TEXT("リングバッファへのデータの追加に失敗しました(追加する長さ %d byte)").c_str(),
                     static_cast<int>(queued));
        return AddLogFormat(SJIS_TEXT("送信データ %d byte の追加に失敗しました in NewWorkSend").c_str(), length);
    }
    if (record->framed == 0) {
        return length;
    }
    SendSocket(handle);
    return 0;
}

namespace {

int ReceiveOrPeek(NetworkHandle handle, void* buffer, int length, bool peek, const char* operation)
{
    // Returns -1 for a negative length, an unknown or refused handle, or a failed RecvSocket.
    // Pending events and framed bytes are pulled in before reading.
    if (length < 0 || Find(handle) == nullptr) {
        return -1;
    }
    ProcessNetworkMessages(0);
    SocketRecord* record = Checked(handle, operation);
    if (record == nullptr || RecvSocket(handle) == -1) {
        return -1;
    }
    record = Find(handle);
    if (record == nullptr) {
        return -1;
    }
    if (record->framed == 0) {
        // A raw read goes straight to the socket. It returns the bytes read, 0 once the peer
        // closed, or -1 when it would block or the connection is broken.
        const std::int64_t got = ActiveNetworkDriver().receive(record->socket, buffer, length, peek);
        return got >= 0 ? static_cast<int>(got) : -1;
    }
    // Only whole messages are handed out: a peer that stops mid-message delivers none of it.
    if (record->completeBytes < static_cast<std::uint32_t>(length) ||
        ReadRingBuffer(&record->receiveRing, buffer, static_cast<std::uint32_t>(length), peek) != 0) {
        return -1;
    }
    if (!peek) {
        record->completeBytes -= static_cast<std::uint32_t>(length);
        // The bytes taken make room, and any further message is pulled in at once.
        RecvSocket(handle);
    }
    return 0;
}

}  // namespace

int NetWorkRecv(NetworkHandle handle, void* buffer, int length)
{
    return ReceiveOrPeek(handle, buffer, length, false, "NetWorkRecv");
}

int NetWorkRecvToPeek(NetworkHandle handle, void* buffer, int length)
{
    return ReceiveOrPeek(handle, buffer, length, true, "NetWorkRecvToPeek");
}

int GetNetWorkDataLength(NetworkHandle handle)
{
    // A framed connection reports its whole-message bytes. A raw one reports 1 when at least one
    // byte waits, 0 once the peer closed, and -1 when nothing is there yet or the connection is
    // broken.
    ProcessNetworkMessages(0);
    RecvSocket(handle);
    SendSocket(handle);
    SocketRecord* record = Find(handle);
    if (record == nullptr) {
        return -1;
    }
    record = Checked(handle, "GetNetWorkDataLength");
    if (record == nullptr) {
        return -1;
    }
    if (record->framed != 0) {
        return static_cast<int>(record->completeBytes);
    }
    unsigned char probe = 0;
    const std::int64_t got = ActiveNetworkDriver().receive(record->socket, &probe, 1, true);
    if (got > 0) {
        return 1;
    }
    return got == 0 ? 0 : -1;
}

int GetNetWorkAcceptState(NetworkHandle handle)
{
    if (Find(handle) == nullptr) {
        return -1;
    }
    ProcessNetworkMessages(0);
    SocketRecord* record = Checked(handle, "GetNetWorkAcceptState", "GetNetWorkAcceptStateh");
    if (record == nullptr) {
        return -1;
    }
    // 1 while connected. Otherwise it gives 0 and marks the loss as noticed, so the next close
    // check closes the record when auto-close is on.
    if (record->connected != 0) {
        return 1;
    }
    record->closeNoticed = 1;
    return 0;
}
