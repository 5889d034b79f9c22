-- Three tabs with their pages in a tab group, switched, hidden and locked by index and by tag, and
-- clicked through the input driver; notes what the group reported.
local T = { log = {}, done = false }
local function note(s) T.log[#T.log + 1] = s end

local K = require 'test.kit'
local rect = K.rect

function T.Build()
  local canvas = K.canvas()
  local bar = rect('Bar', canvas, 0, 0, 600, 100)
  T.group = bar:AddComponent('TabGroup')
  T.tabs, T.pages = {}, {}
  for i = 0, 2 do
    local go = rect('Tab' .. i, bar, -200 + 200 * i, 0, 150, 80)
    go:AddComponent('Image')
    local tab = go:AddComponent('Tab')
    tab.group = T.group
    local page = rect('Page' .. i, canvas, 0, -200, 100, 100):AddComponent('Page')
    page.IsOn = false
    tab.page = page
    T.group:addTabBtn(tab)
    T.group:SetTabTag('tag' .. i, tab)
    T.tabs[i], T.pages[i] = tab, page
  end
  T.group:AttachTabs()
  T.group:addEvent(function(i) note('index ' .. i) end)
  T.group:AddTabsClickEvent(function(tab, e) note('click ' .. tab.tag) end)
end

local function shown()
  local s = ''
  for i = 0, 2 do s = s .. (T.pages[i].gameObject.activeSelf and '1' or '0') end
  return s
end
local function on()
  local s = ''
  for i = 0, 2 do s = s .. (T.tabs[i].isOn and '1' or '0') end
  return s
end
local function state(what) note(what .. ' on ' .. on() .. ' shown ' .. shown()) end

local steps = {
  function() end,
  function() T.group:setIndex(1) state('index 1') end,
  function() T.group:TurnTabOn('tag2', function(tab) note('turned ' .. tab.tag) end) state('tag2') end,
  function() T.group:SetEnable(2, false) state('hide 2') end,
  function() T.group:SetTabEnable(1, false) InputDriver.Tap(1, 640, 360) end,
  function() end, function() end,
  function() state('locked click') end,
  function() InputDriver.Tap(1, 440, 360) end,
  function() end, function() end,
  function() state('click 0') note('cur ' .. T.group.curTab.tag .. ' ' .. T.group:getIndex()) end,
  function() T.group:SetEnable(2, true) T.group:setIndex(2) state('show 2') end,
  function() T.group:TurnTabOn('none', function(tab) note('turned ' .. tostring(tab)) end) end,
}

T.Update = K.stepper(T, steps)

return T
