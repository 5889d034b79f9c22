// The program-wide event bus shared with Lua (created on first use; emptied by the client at shutdown).
#pragma once

#include "core/event_name.h"
#include "core/singleton_event_dispatcher.h"

class EventManager : public SingletonEventDispatcher<EventManager> {};
