#include "net/sequence_msg.h"

SequenceMsg::SequenceMsg() : readMsg(new LinkMsg), writeMsg(readMsg) {}

SequenceMsg::~SequenceMsg() {
  LinkMsg* c = readMsg;
  while (c) {
    LinkMsg* n = c->next.load(std::memory_order_acquire);
    delete c;
    c = n;
  }
}

void SequenceMsg::Add(MsgObject msg) {
  LinkMsg* w = writeMsg;
  uint32_t n = w->count.load(std::memory_order_relaxed);
  w->msgList[n] = std::move(msg);
  // The slot is written before the raised count is visible to the reader.
  w->count.store(n + 1, std::memory_order_release);
  if (n + 1 == LinkMsg::kSlots) {
    auto* fresh = new LinkMsg;
    // Linked only once fully made; the reader follows the link only after reading all 100 slots.
    w->next.store(fresh, std::memory_order_release);
    writeMsg = fresh;
  }
}

bool SequenceMsg::Pop(MsgObject& out) {
  while (readMsg->pos == LinkMsg::kSlots) {
    LinkMsg* n = readMsg->next.load(std::memory_order_acquire);
    if (!n) return false;
    delete readMsg;
    readMsg = n;
  }
  LinkMsg* r = readMsg;
  if (r->pos == r->count.load(std::memory_order_acquire)) return false;
  out = std::move(r->msgList[r->pos]);
  r->msgList[r->pos] = MsgObject{};
  ++r->pos;
  return true;
}

void SequenceMsg::Clear() {
  MsgObject m;
  while (Pop(m)) m = MsgObject{};
  LinkMsg* c = readMsg;
  while (c) {
    LinkMsg* n = c->next.load(std::memory_order_acquire);
    delete c;
    c = n;
  }
  readMsg = writeMsg = new LinkMsg;
}
