-- The demo game: waits for LoginStart, logs in through the platform facade (the SDK answers in a
-- later frame), connects to the game server named in the init answer, logs in there, tells the
-- client its login view is ready (which removes the loading view), exchanges a few messages,
-- logs out and quits. Each step leaves a "demo:" line on standard output.
local Net = require 'game.net'
local P = require 'game.protocol'

local Demo = {}
local LoginStart, LoadLoginViewComplete = 6, -10
local TimeLimitFrames = 600  -- about 20 s at 30 frames a second

local frames, step = 0, 'waiting for LoginStart'
local account, token
local chats = { 'hello from Lua', 'the bridge lamps are lit' }
local checkViewAt

function Demo.Trace(text)
  print('demo: ' .. text)
  io.stdout:flush()
end

local function fail(why)
  Demo.Trace('FAILED at "' .. step .. '": ' .. why)
  Application.Quit(1)
end

local function sendChat(i)
  Net.Send(P.Chat, function(b) b:WriteString(chats[i]) end)
end

local function onMessage(cmd, body)
  if cmd == P.LoginResult then
    local code, roleId, name, level = hostlib.ReadBuff('iist')
    if code ~= 0 then return fail('the game server refused the login') end
    Demo.Trace(string.format('2001 login result: role %d "%s" level %d', roleId, name, level))
    step = 'login view'
    EventManagerAgent.dispatchEvent(LoadLoginViewComplete)
    Demo.Trace('dispatched LoadLoginViewComplete')
    checkViewAt = frames + 2
    step = 'chat'
    sendChat(1)
  elseif cmd == P.ChatEcho then
    local seq, text = hostlib.ReadBuff('is')
    Demo.Trace(string.format('2002 chat echo #%d: "%s"', seq, text))
    if seq < #chats then
      sendChat(seq + 1)
    else
      step = 'ping'
      Net.Send(P.Ping, function(b) b:WriteLong(frames) end)
    end
  elseif cmd == P.Pong then
    local sent, serverTime = hostlib.ReadBuff('ll')
    Demo.Trace(string.format('2003 pong for frame %d (server clock %.0f ms)', sent, serverTime))
    step = 'logout'
    Net.Send(P.Logout)
  elseif cmd == P.LogoutDone then
    Demo.Trace('2004 logged out; quitting')
    step = 'quit'
    Net.Close()
    Application.Quit(0)
  else
    fail('unexpected message ' .. cmd)
  end
end

local function onError(code, text)
  if code == 0 then
    Demo.Trace('connected to the game server')
    step = 'game login'
    Net.Send(P.Login, function(b)
      b:WriteString(account)
      b:WriteString(token)
    end)
  elseif code == 6 and (step == 'logout' or step == 'quit') then
    -- The server closes after its logout answer; the close may be reported before that answer.
    Demo.Trace('the game server closed the connection')
  else
    fail('connection report ' .. code .. ' ' .. tostring(text))
  end
end

local function onSdkLogin(result)
  local code, uid, tok, name = string.match(result or '', '^(%d+),([^,]*),([^,]*),(.*)$')
  if code ~= '0' then return fail('SDK login failed: ' .. tostring(result)) end
  -- The token goes to the game server only, never to the trace.
  account, token = name, tok
  Demo.Trace('SDK login ok: uid ' .. uid .. ', account ' .. name)
  local ip, port = Net.ServerAddress()
  if not ip then return fail('the init answer names no game server') end
  step = 'connect'
  Demo.Trace('connecting to the game server at ' .. ip .. ':' .. port)
  Net.Connect(ip, port, onError, onMessage)
end

local function onLoginStart()
  Demo.Trace('LoginStart reached the listener registered in Main')
  step = 'SDK login'
  local sdk = PlatformSdkManager.Instance
  sdk.loginCallbackEvent = onSdkLogin
  sdk:vlsdk_login()
end

local function update()
  frames = frames + 1
  if checkViewAt and frames >= checkViewAt then
    checkViewAt = nil
    local view = GameObject.Find('UpdatePanel')
    if view == nil or hostlib.isnull(view) then
      Demo.Trace('the loading view is gone')
    else
      fail('the loading view is still up')
    end
  end
  if frames > TimeLimitFrames then fail('no progress within ' .. TimeLimitFrames .. ' frames') end
end

function Demo.Start()
  Demo.Trace('Lua Main ran')
  EventManagerAgent.addEventListener(LoginStart, onLoginStart, 0)
  UpdateBeat:Add(update)
end

function Demo.OnEvent(id, text)
  if id == -2 then
    local kind, message = string.match(text, '^(%a+)\n([^\n]*)')
    Demo.Trace('engine ' .. tostring(kind) .. ' reached Lua: ' .. tostring(message))
  end
end

function Demo.OnQuit()
  Demo.Trace('OnApplicationQuit: shutting down')
end

return Demo
