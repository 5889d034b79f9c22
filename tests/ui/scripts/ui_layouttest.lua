-- A column of three items and a fitted text, laid out through LuaUtils and the UI layout classes:
-- padding and alignment set from Lua, preferred sizes read as text, rebuilds at once and at the
-- canvas update; notes what it saw.
local U = Assets.Code._Manager.LuaUtils
local T = { log = {}, done = false }
local function note(s) T.log[#T.log + 1] = s end

local function rect(name, parent, w, h)
  local go = GameObject.New(name)
  if parent then go.transform:SetParent(parent.transform, false) end
  local rt = go:AddComponent('RectTransform')
  rt.sizeDelta = Vector2.New(w, h)
  return go, rt
end

function T.Build()
  local canvas = rect('UI_Canvas', nil, 0, 0)
  canvas:AddComponent('Canvas')
  T.column, T.columnRt = rect('Column', canvas, 200, 300)
  local group = T.column:AddComponent('VerticalLayoutGroup')
  group.spacing = 5
  group.childForceExpandWidth = false
  group.childForceExpandHeight = false
  T.group = group
  for i = 1, 3 do
    local item = rect('Item' .. i, T.column, 10, 10)
    local e = item:AddComponent('LayoutElement')
    e.preferredWidth, e.preferredHeight = 50, 30
  end
  U.SetLayoutGroupPadding(T.column, 10, 10, 10, 10)
  note('padding ' .. group.padding.left .. ' ' .. group.padding.vertical)
  note('preferred ' .. U.GetRectTrPreferredSizeImmediate(T.columnRt))
  note('item1 ' .. U.GetWorldCornerToString(GameObject.Find('Item1'):GetComponent('RectTransform')))

  -- Lower right: the 50 x 120 block moves to the right and bottom edges of 200 x 300 (item 3's
  -- centre 165 right of and 275 below the upper left).
  U.SetLayoutGroupChildAlignment(T.column, 8)
  U.ForceRebuildLayoutImmediate(T.columnRt)
  local p = U.GetAnchoredPos(GameObject.Find('Item3'))
  note('lower right ' .. p.x .. ' ' .. p.y .. ' align ' .. group.childAlignment)

  T.label, T.labelRt = rect('Label', canvas, 100, 100)
  T.text = T.label:AddComponent('Text')
  T.text.fontSize = 20
  T.text.text = 'abc'
  local fitter = T.label:AddComponent('ContentSizeFitter')
  fitter.horizontalFit, fitter.verticalFit = 2, 2
  local s = U.GetRectTrSize(T.label)
  note('label before ' .. s.x .. ' ' .. s.y)
end

local steps = {
  function()
    local s = U.GetRectTrSize(T.label)
    note('label fitted ' .. s.x .. ' ' .. s.y)
    T.text.text = 'abcdefgh'
    T.group.padding = UI.RectOffset.New(0, 0, 0, 0)
    UI.LayoutRebuilder.MarkLayoutForRebuild(T.columnRt)
  end,
  function()
    local s = U.GetRectTrSize(T.label)
    note('label refitted ' .. s.x .. ' ' .. s.y)
    note('unpadded ' .. U.GetRectTrPreferredSizeImmediate(T.columnRt))
    T.done = true
  end,
}

local frame = 0
function T.Update()
  frame = frame + 1
  if steps[frame] then steps[frame]() end
end

return T
