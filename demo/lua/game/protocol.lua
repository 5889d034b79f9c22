-- The demo protocol's command numbers (client requests 100x, server answers 200x).
return {
  Login = 1001, LoginResult = 2001,
  Chat = 1002, ChatEcho = 2002,
  Ping = 1003, Pong = 2003,
  Logout = 1004, LogoutDone = 2004,
  Unknown = 2999,
}
