-- The binding layer's Lua side: the three frame beats and the entries the frame driver calls
-- each tick with the frame's times.

require("binding.event")

Time = Time or {}
Time.deltaTime = 0
Time.unscaledDeltaTime = 0
Time.fixedDeltaTime = 0.02
Time.frameCount = 0
Time.time = 0

UpdateBeat = event("Update")
LateUpdateBeat = event("LateUpdate")
FixedUpdateBeat = event("FixedUpdate")

function Update(deltaTime, unscaledDeltaTime)
  Time.deltaTime = deltaTime
  Time.unscaledDeltaTime = unscaledDeltaTime
  Time.time = Time.time + deltaTime
  Time.frameCount = Time.frameCount + 1
  UpdateBeat()
end

function LateUpdate()
  LateUpdateBeat()
end

function FixedUpdate(fixedDeltaTime)
  Time.fixedDeltaTime = fixedDeltaTime
  FixedUpdateBeat()
end
