/*
 * Keeps peers in a vector of slots that never shift: a removal empties a slot and notes its index,
 * and a later add fills it again. Position lookups walk the filled slots, so a position can differ
 * from a slot index. Entry pointers lead into that vector and must not be kept across an Add or
 * Remove.
 */
#include "link/PeerTable.h"

namespace Brellix {

bool PeerTable::Add(int id, Ref<LinkPeer> peer) {
    if (Contains(id))
        return false;
    // With slots 0 to 2 filled, removing 0 and then 1 leaves _free as {0, 1}: the next peer takes
    // slot 1, the one after it slot 0.
    if (!_free.empty()) {
        std::size_t slot = _free.back();
        _free.pop_back();
        _slots[slot] = Entry{id, std::move(peer)};
    } else {
        _slots.push_back(Entry{id, std::move(peer)});
    }
    return true;
}

bool PeerTable::Remove(int id) {
    for (std::size_t slot = 0; slot < _slots.size(); ++slot) {
        if (_slots[slot] && _slots[slot]->id == id) {
            _slots[slot].reset();
            _free.push_back(slot);
            return true;
        }
    }
    return false;
}

const PeerTable::Entry* PeerTable::Find(int id) const {
    for (const Entry& entry : *this) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

const PeerTable::Entry* PeerTable::FindAddress(const NetAddress& address) const {
    const Entry* found = nullptr;
    for (const Entry& entry : *this) {
        const LinkPeer* peer = entry.peer.Get();
        // Endpoints number their peers upwards: the greatest id is the latest connection.
        if (peer && peer->IsConnected() && peer->Address() == address &&
            (!found || entry.id > found->id))
            found = &entry;
    }
    return found;
}

const PeerTable::Entry* PeerTable::At(int position) const {
    if (position < 0)
        return nullptr;
    for (const Entry& entry : *this) {
        // Compares before counting down, so position 0 matches the first filled slot.
        if (position-- == 0)
            return &entry;
    }
    return nullptr;
}

Ref<LinkPeer> PeerTable::PeerAt(int position) const {
    const Entry* entry = At(position);
    return entry ? entry->peer : Ref<LinkPeer>();
}

std::vector<Ref<LinkPeer>> PeerTable::Peers() const {
    std::vector<Ref<LinkPeer>> peers;
    for (const Entry& entry : *this)
        peers.push_back(entry.peer);
    return peers;
}

}  // namespace Brellix
