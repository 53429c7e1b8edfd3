/*
 * Shares this node's rooms and load with the other nodes through Redis, and mirrors their rooms
 * into the local index. One worker thread owns the connection: callers queue room changes and
 * requests under mutex_, Run sends them with Flush, and between them it announces the node with
 * Heartbeat and reads the others with Refresh. Results and mirrored rooms travel back through
 * results_ and mirror_, which Poll applies on its caller's thread. Losing Redis goes through Lost,
 * which drops the mirror; Register then writes everything again from published_ after
 * reconnecting.
 */
#include "rooms/redis/RedisDirectory.h"

#include <hiredis/hiredis.h>

#include <cstdio>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

namespace rooms {

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The scripts below spell these key names out in full, so a change to the prefix or to a key's
// form has to be made there too.
const std::string kPrefix = "vexmoor:";
const std::string kNodes = kPrefix + "nodes";
std::string NodeKey(const std::string& id) { return kPrefix + "node:" + id; }
std::string RoomsKey(const std::string& id) { return kPrefix + "rooms:" + id; }
std::string VersionKey(const std::string& id) { return kPrefix + "version:" + id; }
std::string NewRoomKey(const std::string& room) { return kPrefix + "newroom:" + room; }

// Fields of a room record are written in this many per command when a node registers again.
constexpr std::size_t kRegisterBatch = 256;

// The current time in ms, as Redis sees it (the nodes' clocks may disagree).
#define VEXMOOR_LUA_NOW              \
    "local t = redis.call('TIME')\n" \
    "local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)\n"

// ARGV: room key, token, hold ms. Finds the room on a live node and holds one of its seats.
const char* const kReserveSeat = VEXMOOR_LUA_NOW
    R"(for _, node in ipairs(redis.call('SMEMBERS', 'vexmoor:nodes')) do
  local raw = redis.call('HGET', 'vexmoor:rooms:' .. node, ARGV[1])
  if raw then
    local info = redis.call('HMGET', 'vexmoor:node:' .. node, 'address', 'seated', 'max')
    if not info[1] then return {'missing'} end
    local room = cjson.decode(raw)
    if room.open ~= 1 then return {'closed'} end
    if tonumber(info[2]) >= tonumber(info[3]) then return {'full'} end
    local seats = 'vexmoor:seats:' .. ARGV[1]
    redis.call('ZREMRANGEBYSCORE', seats, '-inf', now)
    if room.players + redis.call('ZCARD', seats) >= room.max then return {'full'} end
    redis.call('ZADD', seats, now + tonumber(ARGV[3]), ARGV[2])
    redis.call('PEXPIRE', seats, 2 * tonumber(ARGV[3]))
    redis.call('HINCRBY', 'vexmoor:node:' .. node, 'seated', 1)
    return {'ok', node, info[1]}
  end
end
return {'missing'})";

// ARGV: node, room key, token. Takes a held seat once and counts its player in the room at once, so
// the seat is never free in between.
const char* const kClaimSeat = VEXMOOR_LUA_NOW
    R"(local seats = 'vexmoor:seats:' .. ARGV[2]
local expiry = redis.call('ZSCORE', seats, ARGV[3])
if not expiry then return 0 end
redis.call('ZREM', seats, ARGV[3])
if tonumber(expiry) < now then return 0 end
local rooms = 'vexmoor:rooms:' .. ARGV[1]
local raw = redis.call('HGET', rooms, ARGV[2])
if raw then
  local room = cjson.decode(raw)
  room.players = room.players + 1
  redis.call('HSET', rooms, ARGV[2], cjson.encode(room))
end
return 1)";

// ARGV: room key, token, hold ms, asking node, the room's seats. Refuses a name in use anywhere, else
// picks the live node with room for a client whose rooms' seats are the smallest share of its
// maxClients (the asking node on a tie, so nobody moves for nothing) and holds the name there.
const char* const kPlaceRoom =
    R"(if redis.call('EXISTS', 'vexmoor:newroom:' .. ARGV[1]) == 1 then return {'taken'} end
local best, address, load
for _, node in ipairs(redis.call('SMEMBERS', 'vexmoor:nodes')) do
  local info = redis.call('HMGET', 'vexmoor:node:' .. node, 'address', 'seated', 'max', 'booked')
  if not info[1] then
    redis.call('SREM', 'vexmoor:nodes', node)
  else
    if redis.call('HEXISTS', 'vexmoor:rooms:' .. node, ARGV[1]) == 1 then return {'taken'} end
    local seated, max = tonumber(info[2]), tonumber(info[3])
    if seated < max then
      local share = tonumber(info[4] or '0') / max
      if not best or share < load or (share == load and node == ARGV[4]) then
        best, address, load = node, info[1], share
      end
    end
  end
end
if not best then return {'full'} end
redis.call('SET', 'vexmoor:newroom:' .. ARGV[1], best .. '\n' .. ARGV[2], 'PX', tonumber(ARGV[3]))
redis.call('HINCRBY', 'vexmoor:node:' .. best, 'seated', 1)
redis.call('HINCRBY', 'vexmoor:node:' .. best, 'booked', tonumber(ARGV[5]))
return {'ok', best, address})";

// ARGV: node, room key, token. Takes a held name once.
const char* const kClaimRoom =
    R"(local key = 'vexmoor:newroom:' .. ARGV[2]
if redis.call('GET', key) ~= ARGV[1] .. '\n' .. ARGV[3] then return 0 end
redis.call('DEL', key)
return 1)";

// ARGV: node key, address, change of seated clients (or the count itself), max, "set" or "add", change
// of the rooms' seats (or their count).
// Scripts that hold a seat or place a room on a node count its client at once, before it arrives; the
// node adds only the rest (those who came without a token, and those who left), so a burst of creates
// spreads over the nodes instead of piling onto the one whose count lags. Now and then the node's own
// count replaces the sum, which drops seats held for clients that never came.
const char* const kHeartbeat =
    R"(if ARGV[5] == 'set' then
  redis.call('HSET', ARGV[1], 'seated', tonumber(ARGV[3]), 'booked', tonumber(ARGV[6]))
else
  redis.call('HINCRBY', ARGV[1], 'seated', tonumber(ARGV[3]))
  redis.call('HINCRBY', ARGV[1], 'booked', tonumber(ARGV[6]))
end
redis.call('HSET', ARGV[1], 'address', ARGV[2], 'max', ARGV[4])
return 1)";

// Every this many heartbeats the node's own seat count replaces the directory's.
constexpr int kHeartbeatsPerRecount = 30;

// Four random 32-bit words as 32 hex digits. Each snprintf writes eight digits and a terminator,
// which the next one overwrites; the last terminator lands in text[32], the final byte.
std::string NewToken() {
    static thread_local std::random_device device;
    std::uniform_int_distribution<std::uint32_t> word;
    char text[33];
    for (int i = 0; i < 4; ++i)
        std::snprintf(text + 8 * i, 9, "%08x", word(device));
    return text;
}

// Unset slots leave an empty field so that positions survive: three slots holding 5, nothing and
// -2 become "5,,-2".
std::string Slots(const FilterSlots& slots) {
    std::string text;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) text += ',';
        if (slots[i]) text += std::to_string(*slots[i]);
    }
    return text;
}

// The inverse of Slots. For "5,,7" the fields end at 1, 2 and 4, giving 5, unset and 7; start then
// becomes 5, past the text, and the loop stops. Fields beyond the number of slots are ignored. A
// field that is no number makes stol throw, which ParseRecord catches.
FilterSlots ParseSlots(const std::string& text) {
    FilterSlots slots;
    std::size_t i = 0, start = 0;
    while (i < slots.size() && start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start) slots[i] = static_cast<std::int32_t>(std::stol(text.substr(start, end - start)));
        start = end + 1;
        ++i;
    }
    return slots;
}

// The record is also read by the scripts, which sets its form: open is a number because
// kReserveSeat compares it with 1, and created is text because kClaimSeat decodes and re-encodes
// the record, and Lua's floating-point numbers would lose digits of a large 64-bit value.
std::string Record(const IndexedRoom& room) {
    return json{{"app", room.app},
                {"name", room.name},
                {"lobby", room.lobby},
                {"kind", static_cast<int>(room.lobbyKind)},
                {"open", room.isOpen ? 1 : 0},
                {"visible", room.isVisible ? 1 : 0},
                {"players", room.players},
                {"max", room.maxPlayers},
                {"created", std::to_string(room.created)},
                {"c", Slots(room.slots)}}
        .dump();
}

// A record another node wrote; nullopt when it cannot be read.
std::optional<IndexedRoom> ParseRecord(const std::string& node, const std::string& key,
                                       const std::string& raw) {
    try {
        const json j = json::parse(raw);
        IndexedRoom room;
        room.key = key;
        room.node = node;
        room.app = j.at("app").get<std::string>();
        room.name = j.at("name").get<std::string>();
        room.lobby = j.at("lobby").get<std::string>();
        const int kind = j.at("kind").get<int>();
        // Checked before the cast, so a kind this build does not know discards the record instead
        // of becoming an invalid enum value.
        if (kind < 0 || kind >= static_cast<int>(net::LobbyKind::Count)) return std::nullopt;
        room.lobbyKind = static_cast<net::LobbyKind>(kind);
        room.isOpen = j.at("open").get<int>() == 1;
        room.isVisible = j.at("visible").get<int>() == 1;
        // Clamped because the field is one byte: 300 becomes 255, where a bare cast would give 44.
        room.players = static_cast<std::uint8_t>(std::clamp(j.at("players").get<int>(), 0, 255));
        room.maxPlayers = static_cast<std::uint8_t>(std::clamp(j.at("max").get<int>(), 0, 255));
        room.created = std::stoull(j.at("created").get<std::string>());
        room.slots = ParseSlots(j.at("c").get<std::string>());
        return room;
    } catch (const std::exception&) {
        // Missing fields, wrong types, broken JSON and bad numbers all end here, so one bad record
        // costs one room and not the worker thread.
        return std::nullopt;
    }
}

// An absent value, an error and a reply of another type all read as empty text. The length comes
// from the reply, so zero bytes inside a value are kept.
std::string Text(const redisReply* r) {
    return r != nullptr && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)
               ? std::string(r->str, r->len)
               : std::string();
}

// Translates the first word of a script's answer. A lost connection, an error reply or an unknown
// word leaves the default result. The scripts do not send the token back, so the caller passes in
// the one it gave them.
Placement ToPlacement(const redisReply* r, const std::string& token) {
    Placement p;
    if (r == nullptr || r->type != REDIS_REPLY_ARRAY || r->elements == 0) return p;  // Unavailable
    const std::string verdict = Text(r->element[0]);
    if (verdict == "ok" && r->elements == 3) {
        p.result = Placement::Result::Ok;
        p.node = Text(r->element[1]);
        p.address = Text(r->element[2]);
        p.token = token;
    } else if (verdict == "full") {
        p.result = Placement::Result::Full;
    } else if (verdict == "closed") {
        p.result = Placement::Result::Closed;
    } else if (verdict == "taken") {
        p.result = Placement::Result::NameTaken;
    } else if (verdict == "missing") {
        p.result = Placement::Result::NotFound;
    }
    return p;
}

}  // namespace

std::optional<net::Endpoint> ParseRedisUrl(const std::string& url) {
    const std::string scheme = "redis://";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    auto endpoint = net::ParseEndpoint(url.substr(scheme.size()));
    // Port 0 means "pick one" when listening but names nothing to connect to.
    if (!endpoint || endpoint->port == 0) return std::nullopt;
    return endpoint;
}

// The thread starts in the body, when all members have been constructed, as Run uses them at once.
RedisDirectory::RedisDirectory(RedisDirectorySettings settings) : settings_(std::move(settings)) {
    thread_ = std::thread([this] { Run(); });
}

RedisDirectory::~RedisDirectory() {
    {
        // Set under the mutex so the worker cannot test the flag, miss the notification and then
        // sleep out its full wait. The join lasts until Run has also taken the node out of Redis.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// The worker may read one new value beside an old one; Heartbeat remembers what it sent, so the
// next beat makes up the difference.
void RedisDirectory::SetLoad(std::size_t seated, std::size_t booked, std::size_t maxClients) {
    seated_.store(seated, std::memory_order_relaxed);
    booked_.store(booked, std::memory_order_relaxed);
    maxClients_.store(maxClients, std::memory_order_relaxed);
}

// Changes are kept per room, so several updates between two flushes cost one write, of the latest
// record.
void RedisDirectory::Publish(const IndexedRoom& room, bool created) {
    std::lock_guard lock(mutex_);
    Change& change = changes_[room.key];
    change.record = Record(room);
    // Stays set when an update follows the creation before a flush; otherwise Flush would not
    // release the name that PlaceRoom held.
    change.created = change.created || created;
    wake_.notify_one();
}

void RedisDirectory::Unpublish(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A Change without a record means removal, and it replaces any update still waiting for this
    // room.
    changes_[key] = Change{};
    wake_.notify_one();
}

// An answer works in two steps: the outer function runs on the worker and must take what it needs
// from the reply, which is freed right after; the function it returns runs later in Poll. A null
// reply means Redis could not be asked.
void RedisDirectory::Ask(std::vector<std::string> argv,
                         std::function<std::function<void()>(const redisReply*)> answer) {
    std::lock_guard lock(mutex_);
    requests_.push_back({std::move(argv), std::move(answer)});
    wake_.notify_one();
}

// The script drops expired holds, then refuses when the players plus the live holds reach the
// room's maximum: with a maximum of 4, 2 players and 1 hold, this request gets the last seat and
// the next is told "full". The token names the hold and must reach the room's node, which passes
// it to ClaimSeat.
void RedisDirectory::ReserveSeat(const std::string& key, std::function<void(Placement)> done) {
    const std::string token = NewToken();
    Ask({"EVAL", kReserveSeat, "0", key, token, std::to_string(settings_.reservation.count())},
        [done = std::move(done), token](const redisReply* r) -> std::function<void()> {
            return [done, p = ToPlacement(r, token)] { done(p); };
        });
}

// Runs on the node that holds the room, when a client arrives with a token. The script removes the
// hold whether or not it has expired, so a token works once, and answers 1 just for one still in
// time.
void RedisDirectory::ClaimSeat(const std::string& key, const std::string& token,
                               std::function<void(bool)> done) {
    Ask({"EVAL", kClaimSeat, "0", settings_.nodeId, key, token},
        [this, done = std::move(done)](const redisReply* r) -> std::function<void()> {
            const bool ok = r != nullptr && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
            if (ok) precounted_.fetch_add(1);  // the reservation counted this client already
            return [done, ok] { done(ok); };
        });
}

// The share compared is booked seats over the client limit: 40 of 100 beats 30 of 60, 0.4 against
// 0.5. The chosen node need not be this one, and the name stays held until it is claimed,
// published or its hold runs out.
void RedisDirectory::PlaceRoom(const std::string& key, std::size_t seats,
                               std::function<void(Placement)> done) {
    const std::string token = NewToken();
    Ask({"EVAL", kPlaceRoom, "0", key, token, std::to_string(settings_.reservation.count()), settings_.nodeId,
         std::to_string(seats)},
        [this, done = std::move(done), token, seats](const redisReply* r) -> std::function<void()> {
            Placement p = ToPlacement(r, token);
            // A room placed elsewhere is booked by that node, when it calls ClaimRoom.
            if (p.result == Placement::Result::Ok && p.node == settings_.nodeId) {
                // The script counted the creator and the room's seats here already.
                precounted_.fetch_add(1);
                prebooked_.fetch_add(static_cast<long long>(seats));
            }
            return [done, p] { done(p); };
        });
}

// The held value contains both node and token, so another node, a wrong token or a second attempt
// gets false.
void RedisDirectory::ClaimRoom(const std::string& key, const std::string& token, std::size_t seats,
                               std::function<void(bool)> done) {
    Ask({"EVAL", kClaimRoom, "0", settings_.nodeId, key, token},
        [this, done = std::move(done), seats](const redisReply* r) -> std::function<void()> {
            const bool ok = r != nullptr && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
            if (ok) {
                precounted_.fetch_add(1);
                prebooked_.fetch_add(static_cast<long long>(seats));
            }
            return [done, ok] { done(ok); };
        });
}

void RedisDirectory::Post(std::function<void()> result) {
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(result));
}

// Meant to be called regularly by the thread that owns the index; this is where that index is
// changed and where callbacks run, so neither needs locking against the worker.
void RedisDirectory::Poll(RoomIndex& index) {
    std::vector<std::function<void()>> results;
    MirrorChange mirror;
    {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return;  // the worker is handing something over; take it next pass
        results.swap(results_);
        std::swap(mirror, mirror_);
    }
    // Comes first because Lost sets it, and a Refresh after reconnecting may have added fresh
    // rooms to the same batch.
    if (mirror.dropAll) index.RemoveRemote();
    for (const auto& node : mirror.nodesGone)
        index.RemoveNode(node);
    for (const auto& [node, key] : mirror.removed)
        index.RemoveFrom(node, key);
    for (const auto& room : mirror.put)
        index.Put(room);
    // Run after the lock is released, so a callback may call Publish or Ask, which take the same
    // mutex.
    for (auto& result : results)
        result();
}

// Sends one command and waits for its reply, which the caller must free. Lengths are passed along,
// so arguments may hold spaces, newlines or zero bytes. Null means that the connection is gone and
// Lost has already run; an error reported by Redis itself comes back as an ordinary reply.
redisReply* RedisDirectory::Command(const std::vector<std::string>& argv) {
    if (context_ == nullptr) return nullptr;
    std::vector<const char*> args;
    std::vector<std::size_t> lengths;
    for (const auto& a : argv) {
        args.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(args.size()), args.data(), lengths.data()));
    if (reply == nullptr) Lost(context_->errstr);
    return reply;
}

bool RedisDirectory::Connect() {
    const timeval timeout{1, 0};
    context_ = redisConnectWithTimeout(settings_.redis.host.c_str(), settings_.redis.port, timeout);
    // hiredis reports most failures inside a context it still allocated, so Lost has to free it;
    // null means not even that was possible.
    if (context_ == nullptr || context_->err != 0) {
        Lost(context_ != nullptr ? context_->errstr : "cannot connect");
        return false;
    }
    redisSetTimeout(context_, timeout);  // a Redis that hangs must not hang the node's directory
    // When this fails, the command that failed has already called Lost, so context_ is null and
    // Run waits before trying again.
    return Register();
}

void RedisDirectory::Lost(const char* why) {
    const std::string reason = why;  // `why` may live in the context freed here
    if (context_ != nullptr) redisFree(context_);
    context_ = nullptr;
    // The mirror is about to be dropped, so the remembered versions must go as well; otherwise
    // Refresh would find a node unchanged and never put its rooms back.
    known_.clear();
    const bool was = available_.exchange(false);
    {
        std::lock_guard lock(mutex_);
        // Mirror changes that Poll has not taken yet are out of date now, so they are replaced and
        // not added to.
        mirror_ = MirrorChange{};
        mirror_.dropAll = true;
    }
    // One warning per outage: the first loss or the first failed connection prints, and retries
    // stay quiet until Register clears warned_.
    if (was || !warned_) {
        std::fprintf(stderr,
                     "[rooms] warning: directory %s unreachable (%s); this node relays and matches its own "
                     "rooms until it is back\n",
                     settings_.redis.ToString().c_str(), reason.c_str());
    }
    warned_ = true;
}

bool RedisDirectory::Register() {
    // What Redis had of this node may be gone (a restart) or stale (an expiry); write it all again.
    if (redisReply* r = Command({"DEL", RoomsKey(settings_.nodeId)})) {
        freeReplyObject(r);
    } else {
        return false;
    }
    std::vector<std::string> batch;
    auto send = [&] {
        // The first two entries are the command and its key, so a batch of two has no rooms to
        // send. Cutting back to two afterwards keeps them for the next batch.
        if (batch.size() <= 2) return true;
        redisReply* r = Command(batch);
        if (r == nullptr) return false;
        freeReplyObject(r);
        batch.resize(2);
        return true;
    };
    batch = {"HSET", RoomsKey(settings_.nodeId)};
    // With 600 rooms this sends three commands, of 256, 256 and 88 records.
    for (const auto& [key, record] : published_) {
        batch.push_back(key);
        batch.push_back(record);
        if (batch.size() >= 2 + 2 * kRegisterBatch && !send()) return false;
    }
    if (!send()) return false;
    // The other nodes compare this number in Refresh; raising it makes them read the rewritten
    // rooms.
    if (redisReply* r = Command({"INCR", VersionKey(settings_.nodeId)})) {
        freeReplyObject(r);
    } else {
        return false;
    }
    // Available before the heartbeat announces the node, so no client is sent here to find it alone.
    available_ = true;
    counted_ = false;  // Redis may have lost or kept anything: write the node's own count
    if (!Heartbeat()) return false;
    if (warned_) {
        std::fprintf(stderr, "[rooms] directory %s is back; %zu rooms registered again\n",
                     settings_.redis.ToString().c_str(), published_.size());
    }
    warned_ = false;
    registered_ = true;
    return true;
}

// Announces the node and renews the expiry of its keys, so a node that dies fades out by itself.
// It sends differences, because other nodes' scripts add to the same counters in between.
bool RedisDirectory::Heartbeat() {
    const auto seated = static_cast<long long>(seated_.load());
    // counted_ is tested first, so the beat after a registration sends the full count without
    // advancing heartbeats_.
    const bool recount = !counted_ || ++heartbeats_ % kHeartbeatsPerRecount == 0;
    const auto booked = static_cast<long long>(booked_.load());
    const long long precounted = precounted_.exchange(0), prebooked = prebooked_.exchange(0);
    // With 12 clients now, 9 at the last beat and 2 counted by scripts already, this adds 1. A
    // claimed client that is not in seated_ yet gives -1 now and +1 at the next beat, so the sum
    // comes out right.
    const std::string count = std::to_string(recount ? seated : seated - lastSeated_ - precounted);
    const std::string seats = std::to_string(recount ? booked : booked - lastBooked_ - prebooked);
    const std::string ttl = std::to_string(settings_.ttl.count());
    const std::vector<std::vector<std::string>> commands = {
        {"EVAL", kHeartbeat, "0", NodeKey(settings_.nodeId), settings_.publicAddress, count,
         std::to_string(std::max<std::size_t>(1, maxClients_.load())), recount ? "set" : "add", seats},
        {"PEXPIRE", NodeKey(settings_.nodeId), ttl},
        {"PEXPIRE", RoomsKey(settings_.nodeId), ttl},
        {"PEXPIRE", VersionKey(settings_.nodeId), ttl},
        {"SADD", kNodes, settings_.nodeId}};
    for (const auto& c : commands) {
        redisReply* r = Command(c);
        if (r == nullptr) return false;
        freeReplyObject(r);
    }
    // Remembered after all commands got through. If one failed, the difference is lost, but
    // Register then has the full count written.
    lastSeated_ = seated;
    lastBooked_ = booked;
    counted_ = true;
    return true;
}

// Both arguments come back empty on success. On failure each request has still been answered once,
// the rest of them with null, and Run must reconnect before the next call.
bool RedisDirectory::Flush(std::map<std::string, Change>& changes, std::vector<Request>& requests) {
    // Room changes go in one pipeline, then the scripts, each answered as soon as its reply is in.
    std::size_t pending = 0;
    // hiredis copies the command into its output buffer here, so the pointer lists may go away
    // before anything is sent. The count has to match the commands exactly, or a later Command
    // would receive a reply meant for an earlier one.
    auto append = [&](const std::vector<std::string>& argv) {
        std::vector<const char*> args;
        std::vector<std::size_t> lengths;
        for (const auto& a : argv) {
            args.push_back(a.data());
            lengths.push_back(a.size());
        }
        redisAppendCommandArgv(context_, static_cast<int>(args.size()), args.data(), lengths.data());
        ++pending;
    };
    for (auto& [key, change] : changes) {
        if (change.record) {
            // Updated before Redis has confirmed anything, so a change that is lost with the
            // connection is written again by Register.
            published_[key] = *change.record;
            append({"HSET", RoomsKey(settings_.nodeId), key, *change.record});
            // Goes after the HSET, so the name counts as taken through the hold or through the
            // record, with no gap between them.
            if (change.created) append({"DEL", NewRoomKey(key)});
        } else {
            published_.erase(key);
            append({"HDEL", RoomsKey(settings_.nodeId), key});
        }
    }
    if (!changes.empty()) {
        // A hash made by this HSET has no expiry until the next heartbeat; a node killed before then
        // would leave its rooms behind.
        const std::string ttl = std::to_string(settings_.ttl.count());
        append({"INCR", VersionKey(settings_.nodeId)});
        append({"PEXPIRE", RoomsKey(settings_.nodeId), ttl});
        append({"PEXPIRE", VersionKey(settings_.nodeId), ttl});
    }
    for (; pending > 0; --pending) {
        void* reply = nullptr;
        if (redisGetReply(context_, &reply) != REDIS_OK) {
            Lost(context_->errstr);
            for (auto& request : requests)
                Post(request.answer(nullptr));
            return false;
        }
        freeReplyObject(reply);
    }
    changes.clear();
    // The room changes are in Redis by now, so these scripts see the rooms published before this
    // flush.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        redisReply* r = Command(requests[i].argv);
        // The answer reads the reply here, before it is freed below.
        Post(requests[i].answer(r));
        if (r == nullptr) {
            for (std::size_t j = i + 1; j < requests.size(); ++j)
                Post(requests[j].answer(nullptr));
            return false;
        }
        freeReplyObject(r);
    }
    requests.clear();
    return true;
}

// Compares each live node with what was last seen of it and collects the differences for Poll. An
// early return throws the collected part away although known_ may have moved on; that does no harm
// because Lost has cleared known_ and ordered the mirror dropped.
bool RedisDirectory::Refresh() {
    redisReply* members = Command({"SMEMBERS", kNodes});
    if (members == nullptr) return false;
    std::vector<std::string> nodes;
    if (members->type == REDIS_REPLY_ARRAY) {
        for (std::size_t i = 0; i < members->elements; ++i) {
            const std::string node = Text(members->element[i]);
            if (node != settings_.nodeId) nodes.push_back(node);
        }
    }
    freeReplyObject(members);

    MirrorChange change;
    for (auto it = known_.begin(); it != known_.end();) {
        if (std::find(nodes.begin(), nodes.end(), it->first) == nodes.end()) {
            change.nodesGone.push_back(it->first);
            it = known_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& node : nodes) {
        // The node set has no expiry, so it can list dead nodes; the node's own key, renewed by
        // heartbeats, decides.
        redisReply* alive = Command({"EXISTS", NodeKey(node)});
        if (alive == nullptr) return false;
        const bool live = alive->type == REDIS_REPLY_INTEGER && alive->integer == 1;
        freeReplyObject(alive);
        if (!live) {
            if (known_.erase(node) > 0) change.nodesGone.push_back(node);
            continue;
        }
        // Read before the rooms on purpose: a change made in between leaves an old version beside
        // newer records, and the next pass reads again. The other way round, old records could be
        // stored under the new version and stay.
        redisReply* version = Command({"GET", VersionKey(node)});
        if (version == nullptr) return false;
        const std::string v = Text(version);
        freeReplyObject(version);
        const auto seen = known_.find(node);
        // An empty version means the key is missing, which proves nothing about the rooms, so they
        // are read.
        if (seen != known_.end() && seen->second.version == v && !v.empty()) continue;

        redisReply* all = Command({"HGETALL", RoomsKey(node)});
        if (all == nullptr) return false;
        std::map<std::string, std::string> records;
        if (all->type == REDIS_REPLY_ARRAY) {
            // The reply is a flat list of key, record, key, record.
            for (std::size_t i = 0; i + 1 < all->elements; i += 2)
                records[Text(all->element[i])] = Text(all->element[i + 1]);
        }
        freeReplyObject(all);
        // A node seen for the first time starts with no records, so all its readable rooms count
        // as new.
        Known& known = known_[node];
        // Only what changed crosses to the server's thread.
        for (const auto& [key, raw] : records) {
            const auto old = known.records.find(key);
            if (old != known.records.end() && old->second == raw) continue;
            if (auto room = ParseRecord(node, key, raw)) change.put.push_back(std::move(*room));
        }
        for (const auto& [key, raw] : known.records) {
            if (!records.contains(key)) change.removed.emplace_back(node, key);
        }
        known.version = v;
        known.records = std::move(records);
    }
    if (change.put.empty() && change.removed.empty() && change.nodesGone.empty()) return true;
    std::lock_guard lock(mutex_);
    // Appended, since Poll may not have taken the previous changes yet.
    mirror_.put.insert(mirror_.put.end(), std::make_move_iterator(change.put.begin()),
                       std::make_move_iterator(change.put.end()));
    mirror_.removed.insert(mirror_.removed.end(), change.removed.begin(), change.removed.end());
    mirror_.nodesGone.insert(mirror_.nodesGone.end(), change.nodesGone.begin(), change.nodesGone.end());
    return true;
}

// The worker's loop, and the one place that reconnects: any step that loses the connection leaves
// context_ null and returns here with continue. Both timers start at now, so the first pass with a
// connection beats and refreshes without delay.
void RedisDirectory::Run() {
    auto nextHeartbeat = Clock::now();
    auto nextRefresh = Clock::now();
    while (!stop_) {
        // Connecting can take up to its one-second timeout, so it happens without the mutex held
        // and callers can go on queueing.
        if (context_ == nullptr && !Connect()) {
            // Nothing can be asked now: every waiting request is answered "unavailable".
            std::vector<Request> requests;
            std::map<std::string, Change> changes;
            {
                std::unique_lock lock(mutex_);
                requests.swap(requests_);
                changes.swap(changes_);
            }
            for (auto& request : requests)
                Post(request.answer(nullptr));
            // Kept for registering again once Redis is back.
            for (auto& [key, change] : changes) {
                if (change.record) {
                    published_[key] = std::move(*change.record);
                } else {
                    published_.erase(key);
                }
            }
            std::unique_lock lock(mutex_);
            // Only stopping ends this wait early; requests made meanwhile are answered after the
            // next attempt.
            wake_.wait_for(lock, settings_.retry, [this] { return stop_.load(); });
            continue;
        }
        std::map<std::string, Change> changes;
        std::vector<Request> requests;
        {
            std::unique_lock lock(mutex_);
            const auto until = std::min(nextHeartbeat, nextRefresh);
            wake_.wait_until(lock, until,
                             [this] { return stop_ || !changes_.empty() || !requests_.empty(); });
            // Swapped out under the lock and sent after it is released, so a slow Redis does not
            // block callers.
            changes.swap(changes_);
            requests.swap(requests_);
        }
        if (!Flush(changes, requests)) continue;
        const auto now = Clock::now();
        if (now >= nextHeartbeat) {
            // Set before the attempt, so a failed beat is not repeated at once; Register sends one
            // of its own after reconnecting.
            nextHeartbeat = now + settings_.heartbeat;
            if (!Heartbeat()) continue;
        }
        if (now >= nextRefresh) {
            nextRefresh = now + settings_.refresh;
            if (!Refresh()) continue;
        }
    }
    if (context_ != nullptr) {
        // A node that stops cleanly leaves at once rather than after its keys expire.
        for (const auto& c : std::vector<std::vector<std::string>>{
                 {"DEL", NodeKey(settings_.nodeId), RoomsKey(settings_.nodeId), VersionKey(settings_.nodeId)},
                 {"SREM", kNodes, settings_.nodeId}}) {
            if (redisReply* r = Command(c)) freeReplyObject(r);
            // Lost has freed the context, so the second command could not be sent; the node's keys
            // then run out by themselves.
            if (context_ == nullptr) break;
        }
        if (context_ != nullptr) redisFree(context_);
        context_ = nullptr;
    }
}

}  // namespace rooms
