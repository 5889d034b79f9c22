// The "pb" module: protobuf messages as Lua tables, on the message types of loaded descriptor sets.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <memory>
#include <string>

#include "lua/class_builder.h"
#include "lua/native_modules.h"

namespace lua {

namespace {

namespace gp = google::protobuf;

constexpr double kTwo53 = 9007199254740992.0;
char kPbKey;

// The message types known to one state; lives in a userdata in the registry.
struct PbContext {
  gp::DescriptorPool pool;
  gp::DynamicMessageFactory factory{&pool};
};

int ContextGc(lua_State* L) {
  auto** ctx = static_cast<PbContext**>(lua_touserdata(L, 1));
  delete *ctx;
  *ctx = nullptr;
  return 0;
}

PbContext& Context(lua_State* L) {
  lua_pushlightuserdata(L, &kPbKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto** ctx = static_cast<PbContext**>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (!ctx || !*ctx) throw std::logic_error("pb: module not opened in this state");
  return **ctx;
}

const gp::Descriptor& MessageType(lua_State* L, const std::string& name) {
  const gp::Descriptor* d = Context(L).pool.FindMessageTypeByName(name);
  if (!d) throw ArgError("pb: unknown message type '" + name + "'");
  return *d;
}

std::string FieldPath(const gp::FieldDescriptor* f) { return f->full_name(); }

int64_t SignedArg(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) == LUA_TNUMBER) {
    double d = lua_tonumber(L, idx);
    if (std::floor(d) != d) throw ArgError("pb: field " + FieldPath(f) + " needs an integer");
    return static_cast<int64_t>(d);
  }
  int64_t v;
  if (ToInt64(L, idx, &v)) return v;
  throw ArgError("pb: field " + FieldPath(f) + " needs a number, got " + TypeNameAt(L, idx));
}

uint64_t UnsignedArg(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) == LUA_TNUMBER) {
    double d = lua_tonumber(L, idx);
    if (std::floor(d) != d || d < 0) throw ArgError("pb: field " + FieldPath(f) + " needs a non-negative integer");
    return static_cast<uint64_t>(d);
  }
  uint64_t v;
  if (ToUInt64(L, idx, &v)) return v;
  throw ArgError("pb: field " + FieldPath(f) + " needs a number, got " + TypeNameAt(L, idx));
}

double NumberArg(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) != LUA_TNUMBER) throw ArgError("pb: field " + FieldPath(f) + " needs a number, got " + TypeNameAt(L, idx));
  return lua_tonumber(L, idx);
}

std::string StringArg(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) != LUA_TSTRING) throw ArgError("pb: field " + FieldPath(f) + " needs a string, got " + TypeNameAt(L, idx));
  size_t n;
  const char* s = lua_tolstring(L, idx, &n);
  return std::string(s, n);
}

int EnumArg(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) == LUA_TSTRING) {
    const gp::EnumValueDescriptor* v = f->enum_type()->FindValueByName(lua_tostring(L, idx));
    if (!v) throw ArgError("pb: field " + FieldPath(f) + " has no value '" + lua_tostring(L, idx) + "'");
    return v->number();
  }
  return static_cast<int>(SignedArg(L, idx, f));
}

void Encode(lua_State* L, int idx, gp::Message* msg);

// Sets (or adds, for repeated fields) the value at idx.
void SetValue(lua_State* L, int idx, gp::Message* msg, const gp::FieldDescriptor* f) {
  const gp::Reflection* r = msg->GetReflection();
  bool rep = f->is_repeated();
  switch (f->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32: {
      auto v = static_cast<int32_t>(SignedArg(L, idx, f));
      rep ? r->AddInt32(msg, f, v) : r->SetInt32(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_INT64: {
      int64_t v = SignedArg(L, idx, f);
      rep ? r->AddInt64(msg, f, v) : r->SetInt64(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT32: {
      auto v = static_cast<uint32_t>(UnsignedArg(L, idx, f));
      rep ? r->AddUInt32(msg, f, v) : r->SetUInt32(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT64: {
      uint64_t v = UnsignedArg(L, idx, f);
      rep ? r->AddUInt64(msg, f, v) : r->SetUInt64(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_DOUBLE: {
      double v = NumberArg(L, idx, f);
      rep ? r->AddDouble(msg, f, v) : r->SetDouble(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_FLOAT: {
      auto v = static_cast<float>(NumberArg(L, idx, f));
      rep ? r->AddFloat(msg, f, v) : r->SetFloat(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_BOOL: {
      bool v = lua_toboolean(L, idx) != 0;
      rep ? r->AddBool(msg, f, v) : r->SetBool(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_ENUM: {
      int v = EnumArg(L, idx, f);
      rep ? r->AddEnumValue(msg, f, v) : r->SetEnumValue(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      std::string v = StringArg(L, idx, f);
      rep ? r->AddString(msg, f, std::move(v)) : r->SetString(msg, f, std::move(v));
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
      if (!lua_istable(L, idx)) throw ArgError("pb: field " + FieldPath(f) + " needs a table, got " + TypeNameAt(L, idx));
      gp::Message* sub = rep ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
      Encode(L, idx, sub);
      break;
    }
  }
}

void Encode(lua_State* L, int idx, gp::Message* msg) {
  if (!lua_checkstack(L, 6)) throw ArgError("pb: message nested too deeply");
  idx = idx > 0 ? idx : lua_gettop(L) + idx + 1;
  const gp::Descriptor* d = msg->GetDescriptor();
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    int key = lua_gettop(L) - 1, value = lua_gettop(L);
    if (lua_type(L, key) != LUA_TSTRING) {
      lua_pop(L, 2);
      throw ArgError("pb: message " + d->full_name() + " has field names as keys, got " + TypeNameAt(L, key));
    }
    const gp::FieldDescriptor* f = d->FindFieldByName(lua_tostring(L, key));
    if (!f) {
      std::string name = lua_tostring(L, key);
      lua_pop(L, 2);
      throw ArgError("pb: message " + d->full_name() + " has no field '" + name + "'");
    }
    if (f->is_map()) {
      if (!lua_istable(L, value)) throw ArgError("pb: field " + FieldPath(f) + " needs a table");
      const gp::Descriptor* entry = f->message_type();
      const gp::FieldDescriptor* kf = entry->map_key();
      const gp::FieldDescriptor* vf = entry->map_value();
      lua_pushnil(L);
      while (lua_next(L, value)) {
        gp::Message* e = msg->GetReflection()->AddMessage(msg, f);
        SetValue(L, lua_gettop(L) - 1, e, kf);
        SetValue(L, lua_gettop(L), e, vf);
        lua_pop(L, 1);
      }
    } else if (f->is_repeated()) {
      if (!lua_istable(L, value)) throw ArgError("pb: repeated field " + FieldPath(f) + " needs an array");
      size_t n = lua_objlen(L, value);
      for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, value, static_cast<int>(i));
        SetValue(L, lua_gettop(L), msg, f);
        lua_pop(L, 1);
      }
    } else {
      SetValue(L, value, msg, f);
    }
    lua_pop(L, 1);
  }
}

void PushSigned(lua_State* L, int64_t v) {
  if (std::fabs(static_cast<double>(v)) <= kTwo53) lua_pushnumber(L, static_cast<lua_Number>(v));
  else PushInt64(L, v);
}

void PushUnsigned(lua_State* L, uint64_t v) {
  if (static_cast<double>(v) <= kTwo53) lua_pushnumber(L, static_cast<lua_Number>(v));
  else PushUInt64(L, v);
}

void Decode(lua_State* L, const gp::Message& msg);

// Pushes one value of a field (element i of a repeated field, or the singular value at i < 0).
void PushValue(lua_State* L, const gp::Message& msg, const gp::FieldDescriptor* f, int i) {
  const gp::Reflection* r = msg.GetReflection();
  bool rep = i >= 0;
  switch (f->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32:
      lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, i) : r->GetInt32(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_INT64:
      PushSigned(L, rep ? r->GetRepeatedInt64(msg, f, i) : r->GetInt64(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_UINT32:
      lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, i) : r->GetUInt32(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_UINT64:
      PushUnsigned(L, rep ? r->GetRepeatedUInt64(msg, f, i) : r->GetUInt64(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_DOUBLE:
      lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, i) : r->GetDouble(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_FLOAT:
      lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, i) : r->GetFloat(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_BOOL:
      lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, i) : r->GetBool(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_ENUM:
      lua_pushnumber(L, rep ? r->GetRepeatedEnumValue(msg, f, i) : r->GetEnumValue(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      std::string s = rep ? r->GetRepeatedString(msg, f, i) : r->GetString(msg, f);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE:
      Decode(L, rep ? r->GetRepeatedMessage(msg, f, i) : r->GetMessage(msg, f));
      break;
  }
}

void Decode(lua_State* L, const gp::Message& msg) {
  if (!lua_checkstack(L, 6)) throw ArgError("pb: message nested too deeply");
  const gp::Reflection* r = msg.GetReflection();
  std::vector<const gp::FieldDescriptor*> fields;
  r->ListFields(msg, &fields);
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (const gp::FieldDescriptor* f : fields) {
    if (f->is_map()) {
      int n = r->FieldSize(msg, f);
      lua_createtable(L, 0, n);
      const gp::FieldDescriptor* kf = f->message_type()->map_key();
      const gp::FieldDescriptor* vf = f->message_type()->map_value();
      for (int i = 0; i < n; ++i) {
        const gp::Message& e = r->GetRepeatedMessage(msg, f, i);
        PushValue(L, e, kf, -1);
        PushValue(L, e, vf, -1);
        lua_rawset(L, -3);
      }
    } else if (f->is_repeated()) {
      int n = r->FieldSize(msg, f);
      lua_createtable(L, n, 0);
      for (int i = 0; i < n; ++i) {
        PushValue(L, msg, f, i);
        lua_rawseti(L, -2, i + 1);
      }
    } else {
      PushValue(L, msg, f, -1);
    }
    lua_setfield(L, -2, f->name().c_str());
  }
}

int Load(lua_State* L) {
  std::string_view bytes = Stack<std::string_view>::Get(L, 1);
  gp::FileDescriptorSet set;
  if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
    throw ArgError("pb.load: not a compiled descriptor set");
  PbContext& ctx = Context(L);
  for (const gp::FileDescriptorProto& file : set.file()) {
    if (ctx.pool.FindFileByName(file.name())) continue;
    if (!ctx.pool.BuildFile(file)) throw ArgError("pb.load: cannot load " + file.name() + " (bad or missing imports)");
  }
  lua_pushboolean(L, 1);
  return 1;
}

int EncodeFn(lua_State* L) {
  std::string type = Stack<std::string>::Get(L, 1);
  if (!lua_istable(L, 2)) ThrowArgError(L, 2, "table");
  PbContext& ctx = Context(L);
  std::unique_ptr<gp::Message> msg(ctx.factory.GetPrototype(&MessageType(L, type))->New());
  int top = lua_gettop(L);
  try {
    Encode(L, 2, msg.get());
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
  std::string out;
  if (!msg->SerializeToString(&out)) throw ArgError("pb.encode: " + type + " is missing required fields");
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

int DecodeFn(lua_State* L) {
  std::string type = Stack<std::string>::Get(L, 1);
  std::string_view bytes = Stack<std::string_view>::Get(L, 2);
  PbContext& ctx = Context(L);
  std::unique_ptr<gp::Message> msg(ctx.factory.GetPrototype(&MessageType(L, type))->New());
  if (!msg->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
    throw ArgError("pb.decode: bytes are not a valid " + type);
  int top = lua_gettop(L);
  try {
    Decode(L, *msg);
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
  return 1;
}

int GuardedLoad(lua_State* L) {
  return Guarded(L, "pb.load", [L] { return Load(L); });
}
int GuardedEncode(lua_State* L) {
  return Guarded(L, "pb.encode", [L] { return EncodeFn(L); });
}
int GuardedDecode(lua_State* L) {
  return Guarded(L, "pb.decode", [L] { return DecodeFn(L); });
}

}  // namespace

int luaopen_pb(lua_State* L) {
  lua_pushlightuserdata(L, &kPbKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  bool have = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!have) {
    lua_pushlightuserdata(L, &kPbKey);
    auto** ctx = static_cast<PbContext**>(lua_newuserdata(L, sizeof(PbContext*)));
    *ctx = new PbContext();
    lua_newtable(L);
    lua_pushcfunction(L, ContextGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  const luaL_Reg fns[] = {{"load", GuardedLoad}, {"encode", GuardedEncode}, {"decode", GuardedDecode}, {nullptr, nullptr}};
  lua_newtable(L);
  luaL_register(L, nullptr, fns);
  return 1;
}

}  // namespace lua
