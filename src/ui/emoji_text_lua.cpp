// Lua face of EmojiText (its link click event, HrefClickEvent, takes Lua functions through
// AddListener) and EmojiAnimation, both addable as components. The index asset is not exported:
// Lua handles it only as a loaded object.
#include "engine/sprite.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "lua/value_types.h"
#include "ui/emoji_animation.h"
#include "ui/emoji_text.h"

namespace {

using UI::EmojiAnimation;
using UI::EmojiText;
using Ev = EmojiText::HrefClickEvent;

void Register(lua::LuaState& s) {
  UI::RegisterEmojiComponentTypes();
  // Writes to text go through SetText, so Lua raises the same cache flags as C++ code does. The
  // preferred sizes have getters only, as they are computed from the text.
  lua::ClassBuilder<EmojiText>(s, "EmojiText")
      .Inherits<engine::Text>()
      .Method("SetOnHrefClick", &EmojiText::SetOnHrefClick)
      .Property("text", [](const EmojiText& t) { return t.GetText(); }, &EmojiText::SetText)
      .Property("onlyEmojiText", &EmojiText::onlyEmojiText)
      .Property("UnderLine", &EmojiText::UnderLine, &EmojiText::SetUnderLine)
      .Property("onHrefClick", [](const EmojiText& t) { return t.m_OnHrefClick; },
                [](EmojiText& t, std::shared_ptr<Ev> ev) { t.m_OnHrefClick = std::move(ev); })
      .Property("preferredWidth", [](const EmojiText& t) { return t.preferredWidth(); })
      .Property("preferredHeight", [](const EmojiText& t) { return t.preferredHeight(); });
  // onHrefClick hands this event to Lua as a shared pointer, so one that Lua still holds outlives
  // the text, whose OnDestroy drops just its own reference.
  lua::ClassBuilder<Ev>(s, "HrefClickEvent", "EmojiText")
      .Method("AddListener",
              [](Ev& ev, const lua::LuaFunction& f) {
                // Refused at once, so the mistake shows where AddListener is called and not at a
                // later click.
                if (!f.IsValid()) throw lua::ArgError("AddListener: a function expected");
                // The lambda keeps its own copy of f. The id goes along because two lambdas can't
                // be compared: RemoveListener finds the listener by the same f.Id().
                ev.AddListener([f](std::string n, glm::vec3 p, std::string t) { f.Call(n, p, t); }, f.Id());
              })
      .Method("RemoveListener", [](Ev& ev, const lua::LuaFunction& f) { ev.RemoveListenerByIdentity(f.Id()); })
      .Method("RemoveAllListeners", [](Ev& ev) { ev.RemoveAllListeners(); })
      .Method("GetListenerCount", [](const Ev& ev) { return static_cast<int>(ev.ListenerCount()); });
  // These fields are bound directly, so a write from Lua runs no setter.
  lua::ClassBuilder<EmojiAnimation>(s, "EmojiAnimation")
      .Inherits<engine::Component>()
      .Property("frameList", &EmojiAnimation::frameList)
      .Property("frameSpeed", &EmojiAnimation::frameSpeed)
      .Property("pauseTime", &EmojiAnimation::pauseTime);
}

lua::Registrar registrar("EmojiText", Register);

}  // namespace
