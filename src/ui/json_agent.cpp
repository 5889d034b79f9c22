/*
 * Nodes are views into one shared document: Parse and CreateJsonClass make the root, and GetNode
 * hands out children that point inside it, so a write through one node shows in the others.
 * Lookups answer none, 0 or an empty text when something is missing, while writes throw
 * std::invalid_argument on a target that is neither an object nor null.
 */
#include "ui/json_agent.h"

#include <stdexcept>

#include "engine/log.h"

namespace {

using Json = JsonNode::Json;

JsonAgent::Node Child(const JsonAgent::Node& parent, Json* child) {
  return std::make_shared<JsonNode>(parent->root(), child);
}

// The object to write into; a null node becomes an empty object.
Json& ObjectOf(const JsonAgent::Node& obj) {
  if (!obj) throw std::invalid_argument("WriteJsonClass: no object");
  Json& j = obj->json();
  // Changes the document in place: a member that was null becomes {} for every node that shares
  // it.
  if (j.is_null()) j = Json::object();
  if (!j.is_object()) throw std::invalid_argument("WriteJsonClass: not an object");
  return j;
}

}  // namespace

JsonAgent::Node JsonAgent::Parse(const std::string& text) {
  // The false turns parse exceptions off; bad text gives a discarded value, tested next.
  auto root = std::make_shared<Json>(Json::parse(text, nullptr, false));
  if (root->is_discarded()) {
    engine::Log::Warning("JsonAgent.Parse: not JSON (" + std::to_string(text.size()) + " bytes)");
    return nullptr;
  }
  // Taken before the move leaves root empty.
  Json* node = root.get();
  return std::make_shared<JsonNode>(std::move(root), node);
}

JsonAgent::Node JsonAgent::GetNode(const Node& node, const std::string& key) {
  if (!node || !node->json().is_object()) return nullptr;
  auto it = node->json().find(key);
  if (it == node->json().end()) return nullptr;
  return Child(node, &*it);
}

JsonAgent::Node JsonAgent::GetNode(const Node& node, int index) {
  if (!node || index < 0) return nullptr;
  Json& j = node->json();
  // An index counts object members too, in the order they were inserted, as the JSON type is an
  // ordered one.
  if (!(j.is_array() || j.is_object()) || static_cast<size_t>(index) >= j.size()) return nullptr;
  auto it = j.begin();
  std::advance(it, index);
  return Child(node, &*it);
}

std::string JsonAgent::Value(const Node& node, const std::string& key) {
  Node child = GetNode(node, key);
  if (!child || child->json().is_null()) return "";
  if (child->json().is_string()) return child->json().get<std::string>();
  // The number 5 gives 5, and the array [1, 2] gives [1,2].
  return child->json().dump(-1, ' ', false, Json::error_handler_t::replace);
}

int JsonAgent::Count(const Node& node) {
  if (!node) return 0;
  const Json& j = node->json();
  return j.is_array() || j.is_object() ? static_cast<int>(j.size()) : 0;
}

JsonAgent::Node JsonAgent::CreateJsonClass() {
  auto root = std::make_shared<Json>(Json::object());
  Json* node = root.get();
  return std::make_shared<JsonNode>(std::move(root), node);
}

void JsonAgent::WriteJsonClass(const Node& obj, const std::string& key, const std::string& value) {
  ObjectOf(obj)[key] = value;
}

void JsonAgent::WriteJsonClass(const Node& obj, const std::string& key, int value) {
  ObjectOf(obj)[key] = std::to_string(value);
}

void JsonAgent::WriteJsonClass(const Node& obj, const std::string& key, bool value) {
  ObjectOf(obj)[key] = value ? "true" : "false";
}

std::string JsonAgent::JsonClassToString(const Node& obj) {
  if (!obj) return "";
  const Json& j = obj->json();
  // Text that is not UTF-8 is written with replacement characters rather than failing.
  auto dump = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
  if (!j.is_object()) return dump(j);
  std::string out = "{";
  bool first = true;
  // Just this outer level gets a space after the comma; nested values use the compact dump, as in
  // {"a":"1", "b":{"c":2,"d":3}}.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ", ";
    first = false;
    out += dump(Json(it.key()));
    out += ':';
    out += dump(it.value());
  }
  out += '}';
  return out;
}
