#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "link/LinkPeer.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// The hub's connected peers by id, in numbered slots. Counting, iterating and taking the n-th
// entry all see ascending slot order; a new entry takes the most recently emptied slot, or a new
// one at the end. Pairing asks the module at a position; once paired, a tile addresses its module
// by address (FindAddress), so a module that drops or comes back moves no other tile.
class PeerTable {
  public:
    struct Entry {
        int id;
        Ref<LinkPeer> peer;
    };

    // False when the id is already there (the table is unchanged).
    bool Add(int id, Ref<LinkPeer> peer);
    // False when the id is not there.
    bool Remove(int id);

    int Count() const { return static_cast<int>(_slots.size() - _free.size()); }
    bool Contains(int id) const { return Find(id) != nullptr; }
    const Entry* Find(int id) const;
    // The connected entry of the module at `address`, the latest when a module that came back
    // still has its old connection waiting to time out; null when there is none.
    const Entry* FindAddress(const NetAddress& address) const;
    // The entry at `position` (0-based, slot order), or null past the end.
    const Entry* At(int position) const;
    // The peer at `position`, empty past the end.
    Ref<LinkPeer> PeerAt(int position) const;
    // Every peer, in slot order.
    std::vector<Ref<LinkPeer>> Peers() const;

    class Iterator;
    Iterator begin() const;
    Iterator end() const;

  private:
    std::vector<std::optional<Entry>> _slots;
    std::vector<std::size_t> _free;  // emptied slots, the latest last
};

class PeerTable::Iterator {
  public:
    using Slots = std::vector<std::optional<Entry>>;
    Iterator(const Slots& slots, std::size_t index) : _slots(&slots), _index(index) { Skip(); }
    const Entry& operator*() const { return *(*_slots)[_index]; }
    const Entry* operator->() const { return &**this; }
    Iterator& operator++() {
        ++_index;
        Skip();
        return *this;
    }
    bool operator==(const Iterator& other) const { return _index == other._index; }

  private:
    void Skip() {
        while (_index < _slots->size() && !(*_slots)[_index])
            ++_index;
    }
    const Slots* _slots;
    std::size_t _index;
};

inline PeerTable::Iterator PeerTable::begin() const {
    return Iterator(_slots, 0);
}
inline PeerTable::Iterator PeerTable::end() const {
    return Iterator(_slots, _slots.size());
}

}  // namespace Brellix
