#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexmoor::brenlo {

// A string-keyed map that keeps insertion order: analytics texts list parameters in the order the
// publisher gave them ("lnum:12;live:2;score:1500;:NA"). Maps here hold a handful of entries, so a
// linear search beats hashing.
template <typename V>
class Dictionary {
public:
    using value_type = std::pair<std::string, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    Dictionary() = default;
    // A repeated key keeps its first value.
    Dictionary(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries)
            TryAdd(key, value);
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const_iterator find(std::string_view key) const {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) return it;
        return entries_.end();
    }
    bool contains(std::string_view key) const { return find(key) != end(); }
    const V* Get(std::string_view key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }

    // Adds the entry unless the key is there already; says whether it was added.
    bool TryAdd(std::string key, V value) {
        if (contains(key)) return false;
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }
    // Sets the value, appending a new key at the end.
    void Set(std::string key, V value) {
        for (auto& entry : entries_)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        entries_.emplace_back(std::move(key), std::move(value));
    }

    friend bool operator==(const Dictionary&, const Dictionary&) = default;

private:
    std::vector<value_type> entries_;
};

}  // namespace vexmoor::brenlo
