-- The demo's side of the game-server connection: connect, send a body built with ByteBuffer, and
-- hand every server message to the handler, which reads it with hostlib.ReadBuff.
local Net = {}
local socket

-- "127.0.0.1:8461" from the init answer's data.
function Net.ServerAddress()
  local data = GameURL.data
  local address = data and data.gameServer
  if type(address) ~= 'string' then return nil end
  local ip, port = string.match(address, '^([%d%.]+):(%d+)$')
  return ip, tonumber(port)
end

function Net.Connect(ip, port, onError, onMessage)
  socket = LuaGameSocket.GetInstance()
  socket:SetCallBackFunc(onError, onMessage)
  socket:connect(ip, port)
end

-- write(buffer) fills the body.
function Net.Send(cmd, write)
  local body = ByteBuffer.New()
  if write then write(body) end
  socket:SendMessage(cmd, body)
end

function Net.Close()
  if socket then socket:Closed() end
end

return Net
