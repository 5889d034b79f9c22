// Lua face of CustomWebRequestManager, CustomWebRequest, CustomDownloadFileHandler and ByteCacheStruct.
#include <memory>

#include "content/custom_web_request_manager.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

void Register(lua::LuaState& s) {
  lua::ClassBuilder<ByteCacheStruct>(s, "ByteCacheStruct")
      .Constructor<>()
      .Property("next", &ByteCacheStruct::next)
      .Property("pre", [](const ByteCacheStruct& b) { return b.pre.lock(); },
                [](ByteCacheStruct& b, std::shared_ptr<ByteCacheStruct> p) { b.pre = p; })
      .Property("byteCache", &ByteCacheStruct::byteCache);
  lua::ClassBuilder<CustomDownloadFileHandler>(s, "CustomDownloadFileHandler")
      .Property("savePath", &CustomDownloadFileHandler::savePath)
      .Property("Md5", [](const CustomDownloadFileHandler& h) { return h.Md5(); })
      .Property("IsComputeMd5", &CustomDownloadFileHandler::IsComputeMd5)
      .Method("CloseStream", &CustomDownloadFileHandler::CloseStream);
  lua::ClassBuilder<CustomWebRequest>(s, "CustomWebRequest")
      .Property("url", &CustomWebRequest::url)
      .Property("savePath", &CustomWebRequest::savePath)
      .Property("tempSavePath", &CustomWebRequest::tempSavePath)
      .Property("md5", &CustomWebRequest::md5)
      .Property("downloadMd5", &CustomWebRequest::downloadMd5)
      .Property("isCompareMd5", &CustomWebRequest::isCompareMd5)
      .Property("timeout", &CustomWebRequest::timeout)
      .Property("isTimeOut", &CustomWebRequest::isTimeOut)
      .Property("_lastLoadTime", &CustomWebRequest::_lastLoadTime)
      .Property("progress", &CustomWebRequest::progress)
      .Property("isDone", &CustomWebRequest::isDone)
      .Property("isError", &CustomWebRequest::isError)
      .Property("isMoveTempFile", &CustomWebRequest::isMoveTempFile)
      .Property("errorMsg", &CustomWebRequest::errorMsg)
      .Property("responseCode", &CustomWebRequest::responseCode)
      .Property("bufferSize", &CustomWebRequest::bufferSize)
      .Property("downloadSize", &CustomWebRequest::downloadSize)
      .Property("buffer", &CustomWebRequest::buffer)
      .Property("customDownloadFileHandler", &CustomWebRequest::customDownloadFileHandler)
      .Method("UpdateProgress", &CustomWebRequest::UpdateProgress)
      .Method("MoveTempFile", &CustomWebRequest::MoveTempFile)
      .Method("Dispose", &CustomWebRequest::Dispose)
      .Method("Abort", &CustomWebRequest::Abort);
  lua::ClassBuilder<CustomWebRequestManager>(s, "CustomWebRequestManager")
      .Inherits<engine::Component>()
      .StaticProperty("Instance", [] { return CustomWebRequestManager::Instance(); })
      .Property("buffSize", &CustomWebRequestManager::buffSize)
      .Method("LuaWebRequestDownload",
              [](CustomWebRequestManager& m, const std::string& url, const std::string& savePath,
                 const std::string& md5, bool isCompareMd5, bool isMoveFile, int32_t timeout,
                 lua::LuaFunction progress, lua::LuaFunction finish) {
                auto p = std::make_shared<lua::LuaFunction>(std::move(progress));
                auto f = std::make_shared<lua::LuaFunction>(std::move(finish));
                m.LuaWebRequestDownload(
                    url, savePath, md5, isCompareMd5, isMoveFile, timeout,
                    [p](float v) {
                      if (p->IsValid()) p->Call(v);
                    },
                    [f](const std::string& text) {
                      if (f->IsValid()) f->Call(text);
                    });
              })
      .Method("AbortWebRequest", &CustomWebRequestManager::AbortWebRequest)
      .Method("RemoveWebRequest", &CustomWebRequestManager::RemoveWebRequest)
      .Method("PopCacheByteData", &CustomWebRequestManager::PopCacheByteData)
      .Method("PushByteData", &CustomWebRequestManager::PushByteData)
      .Method("SetBuffSize", &CustomWebRequestManager::SetBuffSize);
}

lua::Registrar registrar("CustomWebRequestManager", Register);

}  // namespace
