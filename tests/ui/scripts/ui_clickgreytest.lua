-- The utility facade's UI events, hit tests and grey images end to end: button, click and slider
-- listeners fired through the input driver, casts under a finger, and a panel greyed and restored
-- through SystemAgent.setEnableColor; notes what it saw.
local U = Assets.Code._Manager.LuaUtils
local T = { log = {}, done = false }
local function note(s) T.log[#T.log + 1] = s end

local K = require 'test.kit'

local function rect(name, parent, x, y, w, h)
  local go = K.rect(name, parent, x, y, w, h)
  go:AddComponent('Image')
  return go
end

function T.Build()
  local canvas = K.canvas()
  T.btnGo = rect('Btn', canvas, 0, 0, 200, 100)  -- x 540..740, y 310..410, a label stacked on it
  rect('Label', T.btnGo, 0, 0, 200, 100)
  T.btn = T.btnGo:AddComponent('Button')
  T.lone = rect('Lone', canvas, 400, 0, 100, 100)  -- x 990..1090
  T.slider = rect('Slider', canvas, 0, -200, 200, 40):AddComponent('Slider')  -- y 140..180
  local panel = rect('Panel', canvas, 0, 250, 300, 100)
  T.own = {}
  T.images = {}
  for i = 1, 2 do
    local img = rect('P' .. i, panel, -100 + 100 * i, 0, 50, 50):GetComponent('Image')
    img.material = Material.New(Shader.Find('UI/Default'))
    T.images[i], T.own[i] = img, img.material
  end
  T.panel = panel

  local function clicked(go) note('click ' .. go.name) end
  U.AddButtonListener(T.btn, clicked)
  U.AddButtonListener(T.btn, clicked)
  U.AddOnClickListener(T.lone, function(go) note('lone ' .. go.name) end)
  U.AddSliderValueChange(T.slider, function(v) note(string.format('slider %.2f', v)) end)
end

local function wait() end
local function materials()
  local s = {}
  for i = 1, 2 do
    local m = T.images[i].material
    s[i] = m == T.own[i] and 'own' or m.shader.name
  end
  return table.concat(s, ' ')
end

local steps = {
  wait,
  function() InputDriver.Tap(1, 640, 360) end, wait, wait, wait,
  function() U.RemoveButtonListener(T.btn) InputDriver.Tap(1, 640, 360) end, wait, wait, wait,
  function() InputDriver.Tap(1, 1040, 360) end, wait, wait, wait,
  function() InputDriver.Press(1, 590, 160) end, wait, wait,
  function() InputDriver.Move(1, 690, 160) end, wait, wait,
  function() InputDriver.Release(1) end, wait, wait,
  function() note('no finger ' .. tostring(U.CheckGuiRaycastObjects())) InputDriver.Press(2, 640, 360) end, wait,
  function()
    note('stacked ' .. tostring(U.CheckGuiRaycastObjects()) .. ' ' .. tostring(U.CheckClickObjChild(T.btnGo)) .. ' ' ..
         tostring(U.RectangleContainsScreenPoint({ T.lone, T.btnGo })))
    InputDriver.Move(2, 1040, 360)
  end, wait,
  function()
    note('one ' .. tostring(U.CheckGuiRaycastObjects()) .. ' ' .. tostring(U.CheckClickObjChild(T.btnGo)) .. ' ' ..
         tostring(U.CheckGUIRaycastObjectsCount(0)))
    InputDriver.Release(2)
  end, wait, wait,
  function()
    SystemAgent.setEnableColor(T.panel, false, false)
    note('greyed ' .. materials() .. ' ' .. T.images[1].color.y .. ' ' .. tostring(T.images[1].raycastTarget))
    SystemAgent.setEnableColor(T.panel, true, false)
    note('restored ' .. materials() .. ' ' .. T.images[1].color.y .. ' ' .. tostring(T.images[1].raycastTarget))
  end,
}

T.Update = K.stepper(T, steps)

return T
