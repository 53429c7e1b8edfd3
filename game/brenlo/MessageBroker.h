#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game/brenlo/Dictionary.h"

namespace vexmoor::brenlo {

// Parameter values compare by type and value: the text "1" is not the integer 1.
using ParamValue = std::variant<std::string, std::int64_t, double, bool>;
using Parameters = Dictionary<ParamValue>;  // in the publisher's order
using CallbackFn = std::function<void(const std::string& topic, const Parameters* parameters)>;
// A registered callback is known by this handle, so it can be unsubscribed again.
using Callback = std::shared_ptr<const CallbackFn>;
inline Callback MakeCallback(CallbackFn fn) { return std::make_shared<const CallbackFn>(std::move(fn)); }

class MessageBrokerFragment;

// A node of the topic tree. "//ingame/level_win" is the node "level_win" under "ingame" under the root; a
// subscriber of a node hears what is published to it and to every node below it.
class IMessageBroker {
public:
    IMessageBroker(IMessageBroker* parent, std::string fragment);
    virtual ~IMessageBroker();
    IMessageBroker(const IMessageBroker&) = delete;
    IMessageBroker& operator=(const IMessageBroker&) = delete;

    virtual std::string ToString() const;
    virtual IMessageBroker* Parent() const { return parent_; }
    virtual void Parent(IMessageBroker* parent) { parent_ = parent; }
    virtual const std::string& UriFragment() const { return fragment_; }
    virtual void UriFragment(std::string fragment) { fragment_ = std::move(fragment); }
    virtual std::string UriPath() const = 0;
    virtual void RemoveSubscriber(const std::string& fragment);
    virtual void Subscribe(const std::string& message, const Callback& callback) = 0;
    virtual void UnSubscribe(const std::string& message, const Callback& callback) = 0;
    virtual void Publish(const std::string& message, const Parameters* parameters) = 0;

protected:
    std::vector<std::pair<std::string, std::unique_ptr<MessageBrokerFragment>>>
        _SUBSCRIBERS;                  // creation order
    std::vector<Callback> _CALLBACKS;  // registration order

private:
    IMessageBroker* parent_ = nullptr;
    std::string fragment_;
};

class MessageBrokerFragment : public IMessageBroker {
public:
    static constexpr char SEPARATOR = '/';
    static constexpr char QUERY_START = '?';
    static constexpr char QUERY_APPEND = '&';
    static constexpr char QUERY_KEY_VALUE_SEPARATOR = '=';

    using IMessageBroker::IMessageBroker;

    std::string ToString() const override;
    std::string UriPath() const override;  // the root's path is its own fragment, "/"
    using IMessageBroker::Parent;
    using IMessageBroker::UriFragment;
    void Parent(IMessageBroker* parent) override;
    void UriFragment(std::string fragment) override;
    void Subscribe(const std::string& message, const Callback& callback) override;
    void UnSubscribe(const std::string& message, const Callback& callback) override;
    // Runs synchronously: when it returns every callback has run. A callback that throws is logged and
    // the others still hear the message.
    void Publish(const std::string& message, const Parameters* parameters) override;

    void SubscribeFragments(std::span<const std::string> fragments, const std::optional<std::string>& query,
                            const Callback& callback);
    void UnSubscribeFragments(std::span<const std::string> fragments, const Callback& callback);

    static std::vector<std::string> Split(const std::string& text, char separator);  // drops empty pieces

private:
    struct QueryCallback {
        std::vector<std::pair<std::string, std::string>> pairs;
        Callback callback;
    };
    MessageBrokerFragment& Child(const std::string& fragment);
    MessageBrokerFragment* FindChild(const std::string& fragment) const;

    void ForgetPaths();  // of this node and its subtree, after a rename or a move

    std::vector<QueryCallback> _QUERY_CALLBACK;
    // Every publish compares the topic with the path of each node it visits, so the path is kept.
    mutable std::optional<std::string> pathCache_;
};

// The process-wide broker: publish a topic ("//" + group + "/" + name) with an optional parameter map.
class MessageBroker {
public:
    static MessageBrokerFragment& Instance();

    static void Subscribe(const std::string& messageUri, const Callback& callback) {
        Instance().Subscribe(messageUri, callback);
    }
    static void UnSubscribe(const std::string& messageUri, const Callback& callback) {
        Instance().UnSubscribe(messageUri, callback);
    }
    static void Publish(const std::string& messageUri) { Instance().Publish(messageUri, nullptr); }
    static void Publish(const std::string& messageUri, const std::string& paramKey1,
                        const std::string& paramValue1);
    static void Publish(const std::string& messageUri, const Parameters& msgParameters) {
        Instance().Publish(messageUri, &msgParameters);
    }

    static void ResetInstance();  // an empty tree (tests)
};

}  // namespace vexmoor::brenlo
