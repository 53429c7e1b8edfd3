/*
 * Keeps a tree of topic nodes and delivers published messages down it. Subscribing splits the
 * topic at '/', walks from the root, creates the nodes it lacks and leaves the callback at the
 * last one. Publishing also starts at the root, but compares the whole topic with each node's
 * cached path and turns back where it does not fit. One root, made on first use, serves the whole
 * process.
 */
#include "game/brenlo/MessageBroker.h"

#include <fmt/format.h>

#include "game/brenlo/DebugLogger.h"

namespace vexmoor::brenlo {

namespace {
constexpr const char* kRootFragment = "/";

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Stops an exception at the callback that threw it, so Publish can go on to the next one. The
// callback must not be null; SubscribeFragments turns null ones away.
void CallSafely(const Callback& callback, const std::string& topic, const Parameters* parameters) {
    try {
        (*callback)(topic, parameters);
    } catch (const std::exception& e) {
        DebugLogger::LogError(fmt::format("[MessageBroker] a subscriber of {} threw: {}", topic, e.what()));
    } catch (...) {
        DebugLogger::LogError(fmt::format("[MessageBroker] a subscriber of {} threw", topic));
    }
}
}  // namespace

IMessageBroker::IMessageBroker(IMessageBroker* parent, std::string fragment)
    : parent_(parent), fragment_(std::move(fragment)) {}

IMessageBroker::~IMessageBroker() = default;

std::string IMessageBroker::ToString() const {
    std::vector<std::string> children;
    for (const auto& [name, child] : _SUBSCRIBERS)
        children.push_back(child->ToString());
    return fmt::format("[IMessageBroker: UriPath={} Callbacks:{} Subscribers:\n\t{}]", UriPath(),
                       _CALLBACKS.size(), Join(children, "\n\t"));
}

// Erasing the entry destroys the child with its whole subtree. UnSubscribeFragments passes the
// fragment string owned by that very child, so fragment must not be read after the erase.
void IMessageBroker::RemoveSubscriber(const std::string& fragment) {
    for (auto it = _SUBSCRIBERS.begin(); it != _SUBSCRIBERS.end(); ++it) {
        if (it->first != fragment) continue;
        _SUBSCRIBERS.erase(it);
        return;
    }
}

std::vector<std::string> MessageBrokerFragment::Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The last piece ends the loop by moving start past the size. In "//ingame/level_win" the
    // separators at 0 and 1 enclose nothing and are skipped, then 2 to 8 gives "ingame" and 9 to
    // 18 gives "level_win".
    while (start <= text.size()) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) at = text.size();
        if (at > start) pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

std::string MessageBrokerFragment::ToString() const {
    std::vector<std::string> queries;
    for (const auto& entry : _QUERY_CALLBACK) {
        std::vector<std::string> pairs;
        for (const auto& [k, v] : entry.pairs)
            pairs.push_back("[" + k + ", " + v + "]");
        queries.push_back("[" + Join(pairs, ",") + "]");
    }
    return fmt::format("[MessageBrokerFragment: Base={} Query:\n\t{}]", IMessageBroker::ToString(),
                       Join(queries, ",\n\t"));
}

std::string MessageBrokerFragment::UriPath() const {
    // The root is "/", so its child "ingame" gets "//ingame" and the node below that
    // "//ingame/level_win".
    if (!pathCache_) pathCache_ = Parent() ? Parent()->UriPath() + SEPARATOR + UriFragment() : UriFragment();
    return *pathCache_;
}

void MessageBrokerFragment::Parent(IMessageBroker* parent) {
    IMessageBroker::Parent(parent);
    ForgetPaths();
}

void MessageBrokerFragment::UriFragment(std::string fragment) {
    IMessageBroker::UriFragment(std::move(fragment));
    ForgetPaths();
}

// A child's path contains its parent's, so the whole subtree must drop its cache, or Publish would
// go on comparing topics with the old path.
void MessageBrokerFragment::ForgetPaths() {
    pathCache_.reset();
    for (auto& [name, child] : _SUBSCRIBERS)
        child->ForgetPaths();
}

MessageBrokerFragment* MessageBrokerFragment::FindChild(const std::string& fragment) const {
    for (const auto& [name, child] : _SUBSCRIBERS)
        if (name == fragment) return child.get();
    return nullptr;
}

MessageBrokerFragment& MessageBrokerFragment::Child(const std::string& fragment) {
    if (auto* existing = FindChild(fragment)) return *existing;
    _SUBSCRIBERS.emplace_back(fragment, std::make_unique<MessageBrokerFragment>(this, fragment));
    return *_SUBSCRIBERS.back().second;
}

void MessageBrokerFragment::Subscribe(const std::string& message, const Callback& callback) {
    const auto pieces = Split(message, SEPARATOR);
    SubscribeFragments(pieces, std::nullopt, callback);
}

void MessageBrokerFragment::SubscribeFragments(std::span<const std::string> fragments,
                                               const std::optional<std::string>& query,
                                               const Callback& callback) {
    // Checked before any child is made, so a null callback leaves no empty nodes behind.
    if (!callback) return;
    if (fragments.empty()) {
        if (!query) {
            _CALLBACKS.push_back(callback);
            return;
        }
        QueryCallback entry{{}, callback};
        for (const auto& part : Split(*query, QUERY_APPEND)) {
            auto keyValue = Split(part, QUERY_KEY_VALUE_SEPARATOR);
            // Only a part with exactly two non-empty pieces becomes a condition: "live=2" does,
            // "live=" and "a=b=c" are dropped. An entry left without pairs matches whatever
            // parameters reach the node.
            if (keyValue.size() == 2) entry.pairs.emplace_back(keyValue[0], keyValue[1]);
        }
        _QUERY_CALLBACK.push_back(std::move(entry));
        return;
    }
    std::string piece = fragments.front();
    std::optional<std::string> nextQuery = query;
    // The query is cut off the node name and carried down to the last fragment: "level_win?live=2"
    // becomes the node "level_win" with the query "live=2".
    if (auto at = piece.find(QUERY_START); at != std::string::npos) {
        nextQuery = piece.substr(at + 1);
        piece = piece.substr(0, at);
        DebugLogger::Log(fmt::format("[QUERY] : {}", *nextQuery));
        DebugLogger::Log(fmt::format("[CF] : {}", piece));
    }
    Child(piece).SubscribeFragments(fragments.subspan(1), nextQuery, callback);
}

void MessageBrokerFragment::UnSubscribe(const std::string& message, const Callback& callback) {
    const auto pieces = Split(message, SEPARATOR);
    UnSubscribeFragments(pieces, callback);
}

void MessageBrokerFragment::UnSubscribeFragments(std::span<const std::string> fragments,
                                                 const Callback& callback) {
    MessageBrokerFragment* node = this;
    for (const auto& piece : fragments) {
        node = node->FindChild(piece);
        if (!node) return;
    }
    auto& callbacks = node->_CALLBACKS;
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
        // Handles compare by pointer, and one call removes one registration, the earliest.
        if (*it != callback) continue;
        callbacks.erase(it);
        // An empty leaf goes; the root always stays.
        if (callbacks.empty() && node->_SUBSCRIBERS.empty() && node != this && node->Parent())
            node->Parent()->RemoveSubscriber(node->UriFragment());
        // The erase invalidated the iterator and the node itself may be gone, so the walk must end
        // here.
        return;
    }
}

void MessageBrokerFragment::Publish(const std::string& message, const Parameters* parameters) {
    if (!pathCache_) UriPath();
    const std::string& path = *pathCache_;
    // The path has to be a prefix that ends at a fragment boundary: "//ingame" takes
    // "//ingame/level_win" but not "//ingame2", where the next character is '2'. "/ingame" already
    // fails at the root, because 'i' follows the root's path "/".
    if (message.compare(0, path.size(), path) != 0) return;
    if (message.size() > path.size() && message[path.size()] != SEPARATOR &&
        message[path.size()] != QUERY_START)
        return;
    // Copies, so a callback that (against the rules) subscribes here cannot break the walk.
    const auto callbacks = _CALLBACKS;
    for (const auto& callback : callbacks)
        CallSafely(callback, message, parameters);
    // Walked by index because a callback may add a child and make the vector reallocate. Children
    // run before this node's query callbacks.
    for (std::size_t i = 0; i < _SUBSCRIBERS.size(); ++i)
        _SUBSCRIBERS[i].second->Publish(message, parameters);
    if (!parameters) return;
    const auto queries = _QUERY_CALLBACK;
    for (const auto& entry : queries) {
        bool matches = true;
        for (const auto& [key, value] : entry.pairs) {
            auto it = parameters->find(key);
            // Query values are text, so live=2 matches the text "2" but not the integer 2; a
            // missing key fails as well.
            if (it == parameters->end() || it->second != ParamValue(value)) {
                matches = false;
                break;
            }
        }
        if (matches) CallSafely(entry.callback, message, parameters);
    }
}

namespace {
std::unique_ptr<MessageBrokerFragment>& Root() {
    static std::unique_ptr<MessageBrokerFragment> root;
    return root;
}
}  // namespace

MessageBrokerFragment& MessageBroker::Instance() {
    // Also builds a new root after ResetInstance(); references taken before the reset are dangling
    // by then.
    if (!Root()) Root() = std::make_unique<MessageBrokerFragment>(nullptr, kRootFragment);
    return *Root();
}

void MessageBroker::Publish(const std::string& messageUri, const std::string& paramKey1,
                            const std::string& paramValue1) {
    const Parameters parameters{{paramKey1, paramValue1}};
    Instance().Publish(messageUri, &parameters);
}

void MessageBroker::ResetInstance() { Root().reset(); }

}  // namespace vexmoor::brenlo
