// A few calls over the JSON reader and writer for Lua: parse a text into a node, walk to children
// by key or index (a missing one gives none), read a child's text, count children, and build an
// object whose members are all written as quoted strings. Main thread.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

// A node of a parsed document (or a built object); it keeps the whole document alive.
class JsonNode {
 public:
  using Json = nlohmann::ordered_json;
  JsonNode(std::shared_ptr<Json> root, Json* node) : root_(std::move(root)), node_(node) {}
  Json& json() const { return *node_; }
  const std::shared_ptr<Json>& root() const { return root_; }

 private:
  std::shared_ptr<Json> root_;
  Json* node_;
};

class JsonAgent {
 public:
  using Node = std::shared_ptr<JsonNode>;

  // None for a text that is not JSON (logged).
  static Node Parse(const std::string& text);
  static Node GetNode(const Node& node, const std::string& key);
  static Node GetNode(const Node& node, int index);
  // A string child's text, another value's JSON text, "" for a missing or null child.
  static std::string Value(const Node& node, const std::string& key);
  static int Count(const Node& node);
  static Node CreateJsonClass();
  static void WriteJsonClass(const Node& obj, const std::string& key, const std::string& value);
  static void WriteJsonClass(const Node& obj, const std::string& key, int value);
  static void WriteJsonClass(const Node& obj, const std::string& key, bool value);
  // {"a":"1", "b":"true"}: each member a JSON string key, a colon and its JSON value, joined by ", ".
  static std::string JsonClassToString(const Node& obj);
};
