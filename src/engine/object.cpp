/*
 * Numbers every Object from an atomic counter starting at 1, so objects built on different threads
 * get different ids.
 */
#include "engine/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId.fetch_add(1)) {}
Object::Object(std::string name) : name_(std::move(name)), id_(g_nextId.fetch_add(1)) {}
// Only the name is carried over; destroyed_ starts false even when the source is destroyed.
Object::Object(const Object& o) : std::enable_shared_from_this<Object>(), name_(o.name_), id_(g_nextId.fetch_add(1)) {}
Object::~Object() = default;

}  // namespace engine
