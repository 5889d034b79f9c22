-- LuaUtils from a script, over a few frames: a three-level tree placed, turned and scaled with
-- plain numbers and read back through placeholder arguments; lookups, siblings, the follow
-- camera's hand-over field and an error caught from a missing child.
local U = Assets.Code._Manager.LuaUtils
local T = { log = {}, done = false, frames = 0 }
local function note(s) T.log[#T.log + 1] = s end

-- The numbers rounded to 2 places (never "-0"), joined by spaces.
local function r(...)
  local t = {}
  for i, v in ipairs({ ... }) do
    local x = math.floor(v * 100 + 0.5) / 100
    if x == 0 then x = 0 end
    t[i] = string.format('%g', x)
  end
  return table.concat(t, ' ')
end

function T.Build()
  T.root = GameObject.New('Root')
  T.arm = GameObject.New('Arm')
  T.arm.transform:SetParent(T.root.transform, false)
  T.hand = GameObject.New('Hand')
  T.hand.transform:SetParent(T.arm.transform, false)
  T.other = GameObject.New('Other')
  T.other.transform:SetParent(T.root.transform, false)
end

local steps = {
  function(root, arm, hand)
    U.SetPosition(root, 10, 0, 0)
    U.SetLocalPosition(arm, 9, 5, 9, 2) -- y only
    U.SetLocalPosition(hand, 1, 9, 9, 4) -- x only
    U.SetLocalPosition(hand, 7, 7, 7, 0) -- nothing
    note('placed ' .. r(U.GetPosition(hand, 0, 0, 0)))
  end,
  function(root, arm, hand)
    U.SetLocalRotation(root, 0, 90, 0)
    note('turned ' .. r(U.GetPosition(hand, 0, 0, 0)) .. ' facing ' .. r(U.GetObjTransformForward(hand, 0, 0, 0)))
  end,
  function(root, arm, hand)
    U.RotationWithPointByXYZ(T.root, 10, 0, 0, Vector3.up, -90)
    note('back ' .. r(U.GetEulerAngles(hand, 0, 0, 0)) .. ' at ' .. r(U.GetPosition(hand, 0, 0, 0)))
  end,
  function(root, arm, hand)
    U.SetLocalScale(arm, 2, 2, 2)
    local x, y, z, w = U.GetLocalRotation(hand, 0, 0, 0, 0)
    note('scaled ' .. r(U.GetPosition(hand, 0, 0, 0)) .. ' vector ' .. r(U.GetTransformVector(hand, 1, 0, 0, 0, 0, 0))
      .. ' quat ' .. r(x, y, z, w))
  end,
  function(root, arm, hand)
    local found = U.FindGo(T.root, 'Arm/Hand')
    U.SetPop(T.arm)
    note('found ' .. found.name .. ' arm ' .. U.GetSiblingIndex(T.arm) .. ' other ' .. U.GetSiblingIndex(T.other)
      .. ' none ' .. U.GetSiblingIndex(nil) .. ' zeros ' .. r(U.GetPosition(nil, 0, 0, 0)))
    U.SetActive(hand, false)
    note('hand active ' .. tostring(T.hand.activeSelf))
  end,
  function()
    U.SetChangeCameraRotate(Vector3.New(0, 45, 0))
    note('rotate ' .. tostring(U.isChangeCameraRotate) .. ' ' .. r(U.changeCameraRotate.y))
    U.isChangeCameraRotate = false
    local ok = pcall(U.FindGo, T.root, 'Nope')
    note('missing child raised ' .. tostring(not ok) .. ', flag ' .. tostring(U.isChangeCameraRotate))
  end,
}

function T.Update()
  T.frames = T.frames + 1
  local step = steps[T.frames]
  if step then step(T.root.transform, T.arm.transform, T.hand.transform) else T.done = true end
end

return T
