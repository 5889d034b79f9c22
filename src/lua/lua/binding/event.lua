-- Events for the frame beats and for scripts: listeners (a function and an optional object it is
-- called on) run in the order they were added. A listener added while the event is firing runs
-- from the next firing on; a removed one is not called again, not even later in the same firing
-- (its object may be gone). An error in a listener ends the firing and goes on to the caller.

local setmetatable, rawequal, xpcall, error = setmetatable, rawequal, xpcall, error
local traceback = debug.traceback

local Event = {}
Event.__index = Event

local function Compact(self)
  local list, n = self.list, 0
  for i = 1, #list do
    local h = list[i]
    if not h.removed then
      n = n + 1
      list[n] = h
    end
  end
  for i = #list, n + 1, -1 do list[i] = nil end
  local added = self.added
  if added then
    for i = 1, #added do
      if not added[i].removed then
        n = n + 1
        list[n] = added[i]
      end
    end
    self.added = nil
  end
  self.dirty = false
end

function Event:CreateListener(func, obj)
  return {func = func, obj = obj}
end

function Event:AddListener(handle)
  handle.removed = nil
  if self.firing then
    self.added = self.added or {}
    self.added[#self.added + 1] = handle
  else
    self.list[#self.list + 1] = handle
  end
  return handle
end

function Event:RemoveListener(handle)
  handle.removed = true
  if self.firing then
    self.dirty = true
  else
    Compact(self)
  end
end

-- Add(func, obj) returns the listener handle.
function Event:Add(func, obj)
  return self:AddListener(self:CreateListener(func, obj))
end

-- Removes the first listener of func (and obj).
function Event:Remove(func, obj)
  local function find(list)
    if not list then return nil end
    for i = 1, #list do
      local h = list[i]
      if not h.removed and rawequal(h.func, func) and rawequal(h.obj, obj) then return h end
    end
  end
  local h = find(self.list) or find(self.added)
  if h then self:RemoveListener(h) end
end

function Event:Count()
  local n = 0
  for i = 1, #self.list do
    if not self.list[i].removed then n = n + 1 end
  end
  if self.added then n = n + #self.added end
  return n
end

function Event:Clear()
  for i = 1, #self.list do self.list[i].removed = true end
  self.list = {}
  self.added = nil
end

function Event:__call(...)
  local list = self.list
  local n = #list
  local outer = self.firing
  self.firing = true
  for i = 1, n do
    local h = list[i]
    if not h.removed then
      local ok, err
      if h.obj ~= nil then
        ok, err = xpcall(h.func, traceback, h.obj, ...)
      else
        ok, err = xpcall(h.func, traceback, ...)
      end
      if not ok then
        self.firing = outer
        if not outer then Compact(self) end
        error(err, 0)
      end
    end
  end
  self.firing = outer
  if not outer and (self.dirty or self.added) then Compact(self) end
end

function event(name)
  return setmetatable({name = name, list = {}, firing = false, dirty = false}, Event)
end

return event
