-- The demo game's entry: the host runs this file, then Main. The host looks up DispatchEvent,
-- OnApplicationPause and OnApplicationQuit right after this file has run.
Demo = require 'game.demo'

function Main()
  Demo.Start()
end

-- Engine errors and exceptions arrive here as event -2.
function DispatchEvent(id, text)
  Demo.OnEvent(id, text)
end

function OnApplicationPause(paused)
  Demo.Trace('OnApplicationPause ' .. tostring(paused))
end

function OnApplicationQuit()
  Demo.OnQuit()
end
