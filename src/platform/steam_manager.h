// A desktop-store component kept for scenes that name it; it holds nothing and does nothing.
#pragma once

#include "engine/component.h"

class SteamManager : public engine::Component {};
