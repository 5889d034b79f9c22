-- LuaUtils from a script: files written, read back, moved and deleted; a text through the string
-- cipher and back; a web request and a download object posted to the server, their answers read.
local U = Assets.Code._Manager.LuaUtils
local T = { log = {}, done = false }
local function note(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
  T.log[#T.log + 1] = table.concat(parts, ' ')
end

function T.Build(dir, url)
  local a, b = dir .. '/save/a.txt', dir .. '/save/b.txt'
  note('write', U.WriteFile(a, U.StrToBytes('第一')), U.ReadFileText(a))
  U.WriteFileText(a, 'second')
  note('read', U.ReadFileText(a))
  U.MoveFile(a, b)
  note('moved', U.FileExists(a), U.ReadFileText(b))
  U.DeleteFile(b)
  note('deleted', U.FileExists(b))
  note('bytes', U.FileWriteBytes(dir .. '/save/c.bin', 'c\0d'), #U.ReadFileText(dir .. '/save/c.bin'))
  U.DeleteDirectory(dir .. '/save')
  note('folder', U.FileExists(dir .. '/save/c.bin'))
  local secret = U.EncryptStr('你好，世界', '12345678')
  note('cipher', secret, U.DecryptStr(secret, '12345678'))
  T.request = U.GetEngineWebRequestObj(url .. '/echo', '{"a":1}', 'Content-Type,application/json,X-Token,t1')
  T.request:SendWebRequest()
  T.www = U.GetWWWObj(url .. '/echo', 'w=1', 'X-Token,t2')
end

function T.Update()
  if T.done or not (T.request.isDone and T.www.isDone) then return end
  note('request', T.request.responseCode, T.request.downloadHandler.text)
  note('www', T.www.error, T.www.text)
  T.request:Dispose()
  T.done = true
end

return T
