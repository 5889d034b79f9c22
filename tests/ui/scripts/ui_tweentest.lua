-- TweenAgent and TweenComponent tweens started from the update beat; notes their update values
-- (rounded) and the order in which they complete. Frames take 1/32 s.
local T = { log = {}, done = false, frames = 0 }
local function note(s) T.log[#T.log + 1] = s end
local function r(v) return string.format('%.2f', v) end

function T.Start()
  local a = GameObject.New('A')
  local b = GameObject.New('B')
  local seen = {}
  T.seen = seen
  TweenAgent.value(a, 0, 1, 0.125, function() note('value done') end, function(v) seen[#seen + 1] = r(v) end)
  TweenAgent.moveLocalEaseDelay(b, Vector3.New(0, 10, 0), 0.125, function() note('move done') end,
    function(v) seen[#seen + 1] = r(v.y) end, 3, 0.0625)
  TweenAgent.scale(a, Vector3.New(2, 2, 2), 0.0625, function() note('scale done ' .. r(a.transform.localScale.x)) end,
    nil, false)
  TweenAgent.fade(b, 1, 0, 0.25, function() note('fade done') end, nil)

  local host = GameObject.New('Host')
  local tc = TweenComponent.Get(host)
  for i, t in ipairs({ 0.09375, 0.15625 }) do
    local item = TweenComponent.TweenItem.New()
    item._gameobject = GameObject.New('Item' .. i)
    item._tweenType = TweenComponent.TweenType.Alpha
    item._mode_alpha = TweenComponent.TweenAlphaMode.alphaCanvas_UiGroup
    item._fFromValue = 0
    item._fValue = 1
    item._fTime = t
    item._animType = 1
    tc:AddTweenItem(item)
  end
  tc._OnComplete:AddListener(function(item) note('list done ' .. item._gameobject.name) end)
  tc:RunAllTween()
  note('tweening ' .. tostring(tc:IsTweening()))
end

function T.Update()
  T.frames = T.frames + 1
  if T.frames == 1 then T.Start() elseif T.frames > 20 then T.done = true end
end

return T
