#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/data/BaseModel.h"
#include "game/data/DataFolders.h"
#include "game/data/Util.h"

namespace vexmoor {

// A data table loaded from one JSON file into one process-wide instance per manager class T. The file is
// the manager's own document; the object elements of the array under RootKey become items of model U.
// The file comes from the writable copy in the data folder when one holds a JSON object, else from the
// shipped assets.
//
// Refresh() drops the single instance and reloads the object it is called on; the next Instance() then
// builds and loads a new one, so finders called after a refresh see the file as it is now.
template <typename T, typename U>
class BaseConfig : public BaseModel {
public:
    using ItemList = std::vector<std::shared_ptr<U>>;
    using Converter = std::function<std::shared_ptr<U>(JsonDocument)>;
    using Deserializer = std::function<LoadedDocument(const std::string& resourceName)>;

    // Created and loaded on first use. A read from inside Load() gets the instance being loaded. One
    // loaded before the data folders were known is loaded again once they are.
    static std::shared_ptr<T> Instance() {
        std::lock_guard lock(_padLock_);
        if (_Instance && !(_loadedBlind && DataFolders::Known())) return _Instance;
        auto created = std::make_shared<T>();
        _Instance = created;
        _loadedBlind = !DataFolders::Known();
        static_cast<BaseConfig&>(*created).Load();
        return created;
    }
    // The instance if one is loaded; does not create one.
    static std::shared_ptr<T> ExistingInstance() {
        std::lock_guard lock(_padLock_);
        return _Instance;
    }

    // The items in file order; null when the file had no usable array.
    virtual std::shared_ptr<ItemList> Items() {
        std::lock_guard lock(_padLock_);
        if (!_Items) LoadItems();
        return _Items;
    }

    virtual std::string ResourceName() const = 0;
    virtual std::optional<std::string> RootKey() const = 0;
    virtual Deserializer DeserializeFunc() const { return &Util::LoadFromCacheOrResource; }
    virtual const Converter& ItemConverter() const = 0;

    virtual void Clear() {
        _Record = nullptr;
        _Items = nullptr;
        std::lock_guard lock(_padLock_);
        _Instance = nullptr;
    }
    virtual void Refresh() {
        Clear();
        Load();
    }

    // Appends a raw item document to the file's array and its model to the list, keeping them aligned.
    virtual void Add(JsonDocument item) {
        if (!_Items) LoadItems();
        if (!_Items || !item) return;
        JsonArrayRef array = RootArray();
        if (!array) return;
        array->elements.emplace_back(item);
        _Items->push_back(ItemConverter()(item));
    }
    // Removes the model (by identity) and the array element at the same index.
    virtual void Remove(const std::shared_ptr<U>& item) {
        if (!_Items) LoadItems();
        if (!_Items || !item) return;
        JsonArrayRef array = RootArray();
        if (!array) return;
        for (std::size_t i = 0; i < _Items->size(); ++i) {
            if ((*_Items)[i] != item) continue;
            if (i < array->elements.size()) array->elements.erase(array->elements.begin() + i);
            _Items->erase(_Items->begin() + i);
            return;
        }
    }
    virtual void Save() = 0;

    // Where the document was read from ("" when nothing was found), for error messages.
    const std::string& source() const { return source_; }

protected:
    virtual void PreLoad() {}
    virtual void Load() {
        PreLoad();
        LoadedDocument loaded = DeserializeFunc()(ResourceName());
        source_ = loaded.source;
        UpdateDoc(loaded.doc);
        LoadItems();
        PostLoad();
    }
    virtual void PostLoad() {}
    virtual void LoadItems() {
        auto key = RootKey();
        if (!key || !_Record) return;
        JsonArrayRef array = GetArray(*key);
        if (!array) return;
        _Items = std::make_shared<ItemList>();
        for (const auto& element : array->elements)
            if (element.isObject()) _Items->push_back(ItemConverter()(element.AsObject()));
    }

private:
    JsonArrayRef RootArray() const {
        auto key = RootKey();
        return key ? GetArray(*key) : nullptr;
    }

    static inline std::recursive_mutex _padLock_;
    static inline std::shared_ptr<T> _Instance;
    static inline bool _loadedBlind = false;
    std::shared_ptr<ItemList> _Items;
    std::string source_;
};

}  // namespace vexmoor
