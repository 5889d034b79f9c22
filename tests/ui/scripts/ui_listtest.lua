-- A list of 1,000 entries in a 2-column grid: opened, dragged to its end and back with the input
-- driver, one step a frame from the update beat; notes the entries its update function received.
local T = { forward = {}, backward = {}, done = false, ready = false, fail = nil }
local received = T.forward

local K = require 'test.kit'
local rect = K.rect

function T.Build()
  local canvas = K.canvas()
  local view = rect('List', canvas, 0, 0, 220, 500)
  view:AddComponent('Image')
  local sr = view:AddComponent('ScrollRect')
  local content, crt = rect('Content', view, 0, 0, 220, 0)
  crt.anchorMin = Vector2.New(0, 1)
  crt.anchorMax = Vector2.New(0, 1)
  crt.pivot = Vector2.New(0, 1)
  sr.content = crt
  sr.horizontal = false
  sr.movementType = 2
  local cell = rect('Cell', nil, 0, 0, 100, 100)
  cell:SetActive(false)
  T.list = view:AddComponent('LoopScrollRectController')
  T.list.cellSize = Vector2.New(100, 100)
  T.list.cellOffset = Vector2.New(10, 10)
  T.list.numberOfColumns = 2
  T.list:SetCompleteFunc(function() T.ready = true end)
  T.list:Init(cell, 1000, nil, function(go, k) received[#received + 1] = k end, nil)
  T.content = crt
end

-- One drag of the content by dy pixels (positive: towards the end of the list); the first 20
-- pixels start the drag and do not move the content.
local function drag(dy)
  local from = dy > 0 and 120 or 600
  local sign = dy > 0 and 1 or -1
  return {
    function() InputDriver.Press(1, 640, from) end,
    function() InputDriver.Move(1, 640, from + 20 * sign) end,
    function() InputDriver.Move(1, 640, from + dy) end,
    function() InputDriver.Release(1) end,
    function() end,
  }
end

local steps = {}
local function add(list) for _, s in ipairs(list) do steps[#steps + 1] = s end end
for _ = 1, 110 do add(drag(560)) end
add({ function() T.atEnd = T.content.anchoredPosition.y received = T.backward end })
for _ = 1, 110 do add(drag(-560)) end
add({ function() T.atStart = T.content.anchoredPosition.y end })

local step = K.stepper(T, steps)
function T.Update()
  if T.ready then step() end
end

-- Forward: every entry once, in order. Backward: rows 493 down to 0, each row's two entries.
function T.Check()
  if #T.forward ~= 1000 then return 'forward count ' .. #T.forward end
  for i = 1, 1000 do if T.forward[i] ~= i - 1 then return 'forward ' .. i .. ' ' .. T.forward[i] end end
  if #T.backward ~= 988 then return 'backward count ' .. #T.backward end
  local i = 1
  for q = 493, 0, -1 do
    if T.backward[i] ~= 2 * q or T.backward[i + 1] ~= 2 * q + 1 then return 'backward row ' .. q end
    i = i + 2
  end
  return 'ok ' .. T.atEnd .. ' ' .. T.atStart
end

return T
