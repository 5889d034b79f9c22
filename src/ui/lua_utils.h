// The static utility facade that Lua calls for what is slow or awkward through the engine objects
// one by one (transforms by plain numbers, layout, UI events and looks, models, navigation, files,
// asset versions, ciphers, web requests), and that content delivery calls for its MD5 lookups.
// Main thread, except GetAssetMD5 (also the download pool threads).
//
// The operations are grouped; each group has its own source file (lua_utils_<group>.cpp) and its
// own Lua face (lua_utils_<group>_lua.cpp), all registering into the one class table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Animation;
class AnimationClip;
class Animator;
class Button;
class Camera;
class Dropdown;
class GameObject;
class Image;
class InputField;
class Material;
class NavMeshAgent;
class PointerEvent;
class RawImage;
class RectTransform;
class RenderTexture;
class ScrollRect;
class Shader;
class SkinnedMeshRenderer;
class Slider;
class Text;
class Transform;
class WebRequest;
class WWW;
}  // namespace engine

namespace lua {
class LuaFunction;
}

namespace Assets::Code::_Manager {

class LuaUtils {
 public:
  // ---- State shared by the operations; lives for the process (lua_utils.cpp).
  // The camera of the UI layer (set by Init) and the world camera (Init, ChangeSceneComplete).
  static engine::Handle<engine::Camera> UICamera;
  static engine::Handle<engine::Camera> MainCamera;
  // The last camera rotation handed over by the follow camera, and the flag that Lua clears.
  static glm::vec3 changeCameraRotate;
  static bool isChangeCameraRotate;
  // The shader "Custom/Object_Alpha", looked up by Init.
  static std::shared_ptr<engine::Shader> _objectAlphaShader;

  // ---- Scene and global state.
  // The cameras and the shader from the scene, and the UI root's canvas scaler set to match width
  // (0) up to a 16:9 screen ratio, else height (1). A missing "UI_Camera" or "UI_Root" object, or a
  // root without a canvas scaler, raises an error before anything is set.
  static void Init();
  static void ChangeSceneComplete();
  // Raises the stored "QRVA_PlayerMaxLevel" (0 when absent) to `level`, never lowers it; the
  // preference store is not flushed.
  static void SetPlayerMaxLevelToEngine(int level);
  // Called by the follow camera after each drag rotation, and by Lua.
  static void SetChangeCameraRotate(const glm::vec3& changeVector);
  static glm::vec3 GetChangeCameraRotate();
  static void SceneObjCombine(engine::GameObject* go);
  static void SetFog(bool value);
  // 0 low, 1 below normal, 2 normal, 4 high; any other value changes nothing.
  static void SetLoadingPriority(int priorityLevel);
  static void ChangeFixedUpdateState(bool isOpen);
  // Switches the memory counter of the FPS and memory overlay; nothing when the overlay's object
  // is not in the scene (or is inactive).
  static void SetActiveFPSMemoryCounter(bool isEnable);
  // A red ray shown for 10 seconds.
  static void DebugDrawRay(const glm::vec3& origin, const glm::vec3& direction);
  static void DeleteAllPrefs();
  static void DeletePrefsKey(const std::string& key);
  // Counters of object pools the client no longer keeps: always 0.
  static int GetPoolListCount() { return 0; }
  static int GetBackMapListCount() { return 0; }
  static int GetPoolListNullObjCount() { return 0; }
  static int GetObjectListCount() { return 0; }
  // Kept for the scripts that still call it; does nothing.
  static void AddScreenPostEffectComponent(engine::Camera* camera, const std::string& assetPath);

  // ---- Transforms.
  // A missing object raises an error, except where a line says what happens: the readers give
  // zeros and the operations marked null-safe do nothing.
  // Writes the components picked by the mask (4 = x, 2 = y, 1 = z); 0 or above 7 writes nothing.
  static void SetLocalPosition(engine::Transform* tr, float x, float y, float z, int changeFlag);
  static void SetPosition(engine::Transform* tr, float x, float y, float z);
  static void SetLocalScale(engine::Transform* tr, float x, float y, float z);
  // Euler angles in degrees.
  static void SetLocalRotation(engine::Transform* tr, float x, float y, float z);
  static void SetRotation(engine::Transform* tr, float x, float y, float z);
  // Null-safe.
  static void SetLocalRotationQuatern(engine::Transform* trans, float x, float y, float z, float w);
  static void SetRotationQuatern(engine::Transform* trans, float x, float y, float z, float w);
  static void GetPosition(engine::Transform* trans, float& x, float& y, float& z);
  static void GetLocalPosition(engine::Transform* trans, float& x, float& y, float& z);
  static void GetRotation(engine::Transform* trans, float& x, float& y, float& z, float& w);
  static void GetLocalRotation(engine::Transform* trans, float& x, float& y, float& z, float& w);
  static void GetEulerAngles(engine::Transform* trans, float& x, float& y, float& z);
  static void GetObjTransformForward(engine::Transform* trans, float& x, float& y, float& z);
  // The local vector in world space (rotation and scale, no translation).
  static void GetTransformVector(engine::Transform* trans, float x, float y, float z, float& returnx,
                                 float& returny, float& returnz);
  // Zeros for a missing camera.
  static void WorldToViewportPoint(engine::Camera* cameraGo, float x, float y, float z, float& returnx,
                                   float& returny, float& returnz);
  static void ViewportToWorldPoint(engine::Camera* cameraGo, float x, float y, float z, float& returnx,
                                   float& returny, float& returnz);
  // Null-safe.
  static void LookAt(engine::Transform* trans, float x, float y, float z);
  // Turns the object about the world point, around the axis `ang`, by `angle` degrees.
  static void RotationWithPoint(engine::GameObject* rota, const glm::vec3& point, const glm::vec3& ang, float angle);
  static void RotationWithPointByXYZ(engine::GameObject* rota, float x, float y, float z, const glm::vec3& ang,
                                     float angle);
  // Puts `tr` over `trFollow` (plus roleHeight) as MainCamera sees it, through UICamera, at z 1;
  // nothing while either camera is missing.
  static void FollowTargetByUI(engine::Transform* tr, engine::Transform* trFollow, const glm::vec3& roleHeight);
  // Moves rectTr to the pointer on the plane of `area`, seen through the press camera; leaves it
  // where it is when the pointer does not meet the plane.
  static void ObjFollowMouse(engine::RectTransform* rectTr, engine::RectTransform* area,
                             const engine::PointerEvent& eventData);
  // The child's scene object by path; a path that finds nothing raises an error.
  static engine::GameObject* FindGo(engine::GameObject* go, const std::string& path);
  // The child's transform by path, or null.
  static engine::Transform* FindTr(engine::GameObject* go, const std::string& path);
  // The child by path (null when obj is missing or nothing is found): its scene object for an
  // empty type name, else its component of that registered type name (or null).
  static engine::Object* GetChild(engine::GameObject* obj, const std::string& name, const std::string& typeName);
  static void SetActive(engine::Transform* tr, bool value);
  // Last among its siblings (drawn on top in UI).
  static void SetPop(engine::GameObject* go);
  // Nothing for a missing object or a negative index.
  static void SetObjSibling(engine::GameObject* go, int index);
  static void SetSiblingIndex(engine::GameObject* go, int index) { SetObjSibling(go, index); }
  // -1 for a missing object.
  static int GetSiblingIndex(engine::GameObject* go);

  // ---- Layout.
  // A missing object raises an error, as does one without the part an operation works on, unless
  // the operation says it does nothing then. Integer coordinates are taken as floats.
  // Size delta by the mask changeFlag: 2 = x, 1 = y, 3 = both; other values change nothing.
  static void SetSizeDelta(engine::RectTransform* rectTr, float x, float y, int changeFlag);
  // Anchored position by the same mask; nothing when go has no rectangle.
  static void SetAnchorPosition(engine::GameObject* go, float x, float y, int changeFlag);
  // A selector, not the mask: 0 sets only x, 1 only y, other values nothing.
  static void SetAnchoredPosByFlag(engine::GameObject* go, int x, int y, int flag);
  static void SetAnchoredPos(engine::GameObject* go, int x, int y);
  // Local position (x, y, 0) of the rectangle's transform.
  static void SetPos(engine::GameObject* go, int x, int y);
  static void AddAnchorPositionX(engine::GameObject* go, float x);
  static glm::vec2 GetAnchoredPos(engine::GameObject* go);
  // Lower-left offset (left, bottom), upper-right offset (right, top).
  static void SetRectTrOffset(engine::GameObject* go, int left, int bottom, int right, int top);
  // These three do nothing when go has no rectangle.
  static void SetRectTrAnchor(engine::GameObject* go, glm::vec2 min, glm::vec2 max);
  static void SetRectTrSize(engine::GameObject* go, glm::vec2 size);
  static void SetRectTransfromPivot(engine::GameObject* go, float x, float y);
  // Width and height of the rectangle.
  static glm::vec2 GetRectTrSize(engine::GameObject* go);
  // "blx:bly:trx:try" of the world corners; each number the shortest text that reads back as the
  // same float, with "." as the decimal point.
  static std::string GetWorldCornerToString(engine::RectTransform* rectT);
  // Rebuilds the layout under rectTr now and returns "preferredWidth,preferredHeight" (numbers as
  // above).
  static std::string GetRectTrPreferredSizeImmediate(engine::RectTransform* rectTr);
  static void ForceRebuildLayoutImmediate(engine::RectTransform* rectTr);
  static void UpdateContentFitter(engine::GameObject* obj);
  // The object's horizontal or vertical group gets a new padding record.
  static void SetLayoutGroupPadding(engine::GameObject* go, int left, int right, int top, int bottom);
  // Alignments 0 upper left to 8 lower right, row by row; other values change nothing.
  static void SetLayoutGroupChildAlignment(engine::GameObject* go, int flag);
  static void SetTextAlignment(engine::Text* text, int flag);
  // Horizontal 0 wrap, 1 overflow; vertical 0 truncate, 1 overflow; other values leave that axis.
  static void SetTextHorAndVerOverflow(engine::Text* text, int horFlag, int verFlag);
  // Stop the movement, then set the normalised position.
  static void ScrollVerticalNormalizedPosition(engine::ScrollRect* scrollRect, float pos);
  static void ScrollHorizontalNormalizedPosition(engine::ScrollRect* scrollRect, float pos);
  static float GetScrollVerticalNormalizedPosition(engine::ScrollRect* scrollRect);
  // On those present: scroll view and mask enabled = state, content size fitter = not state.
  static void SetScrollViewState(engine::GameObject* go, bool state);
  // The screen point (pos.x, pos.y) in the local space of the rectangle of the canvas on go, seen
  // through the canvas's world camera; (0, 0) when the point does not meet its plane.
  static glm::vec2 GetScreenLocalPoint(engine::GameObject* go, glm::vec3 pos);
  // A copy of go under a new canvas object "canvasObj" (layer "UI") beside go, with go's anchors
  // and anchored position; returns the copy.
  static engine::GameObject* CloneObjWithCanvas(engine::GameObject* go);

  // ---- UI events.
  // Each add operation adds one more engine listener per call (the same function twice runs twice);
  // the listener calls the Lua function with one argument, and its error reaches whoever fired the
  // event. A missing object or function raises, except where said.
  // Nothing for a missing dropdown or an empty text; else the pieces between "#" are appended as
  // options, empty ones included.
  static void SetDropDownOptions(engine::Dropdown* dp, std::string_view str);
  // func(new index).
  static void SetDropDownValueChange(engine::Dropdown* dp, const lua::LuaFunction& func);
  // func(the button's scene object).
  static void AddButtonListener(engine::Button* button, const lua::LuaFunction& func);
  // Every run-time listener of the click event goes.
  static void RemoveButtonListener(engine::Button* button);
  // The button on go, or a new one without a transition; func(go).
  static void AddOnClickListener(engine::GameObject* go, const lua::LuaFunction& func);
  // Nothing when go has no button.
  static void RemoveOnClickListener(engine::GameObject* go);
  // func(new value).
  static void AddSliderValueChange(engine::Slider* slider, const lua::LuaFunction& func);
  // func(normalised position).
  static void AddScrollRectValueChange(engine::ScrollRect* scrollRect, const lua::LuaFunction& func);
  // func(new text).
  static void AddInputFieldValueChange(engine::InputField* inputField, const lua::LuaFunction& func);

  // ---- Hit tests.
  // The pointer position is the mouse position, which follows the first touch. The casts go
  // through the current event system (an error without one).
  // More than `count` UI hits under the pointer.
  static bool CheckGUIRaycastObjectsCount(int count);
  // False without a touch; else two or more hits (one is not enough).
  static bool CheckGuiRaycastObjects();
  // The first hit under the pointer is go or lies under it; false without hits.
  static bool CheckClickObjChild(engine::GameObject* go);
  // The pointer lies in the rectangle of any of the objects, seen through UICamera; stops at the
  // first.
  static bool RectangleContainsScreenPoint(const std::vector<engine::GameObject*>& go);
  // (screenPos.x, screenPos.y) lies in the object's rectangle, seen through UICamera.
  static bool RectangleContainsScreenPoint2(engine::GameObject* go, glm::vec3 screenPos);

  // ---- UI look.
  // The one grey UI material ("UI/DefaultGray"), made on the first grey request and shared.
  static std::shared_ptr<engine::Material> _grayMaterial;
  // The one render texture of SetRawImageTex: made on its first call at half that camera's pixel
  // size and kept, with that size, for every later call and camera.
  static std::shared_ptr<engine::RenderTexture> _renderTexture;
  // value false: the image takes the grey material and the colour (1, 0, 1, 1) the grey shader
  // reads as grey; true: the colour (1, 1, 1, 1) and the image's own material back. Each image's
  // own material is remembered when it is greyed, so restoring one never hands it another's.
  // Nothing for a missing image.
  static void SetImageGray(engine::Image* image, bool value);
  // The object's graphic takes the grey material (nothing is remembered, nothing is given back)
  // and the colour of SetImageGray: the normal look comes from the colour alone. Nothing for a
  // missing object; an error for an object without a graphic.
  static void SetSceneObjectGray(engine::GameObject* go, bool value);
  static void SetImageColor(engine::Image* img, float r, float g, float b, float a);
  static void SetRawImageColor(engine::RawImage* img, float r, float g, float b, float a);
  // Alpha only; nothing for a missing image.
  static void SetImageAlph(engine::Image* img, float value);
  // Enables or disables the object's outline, adding one when it has none.
  static void SetOutLine(engine::GameObject* go, bool isSet);
  // Nothing when the object has no outline.
  static void SetOutLineColor(engine::GameObject* go, float r, float g, float b, float a);
  // As SetOutLine for the first shadow-kind effect in component order; an outline is one, so an
  // object whose outline comes first has that switched.
  static void SetTextShadow(engine::GameObject* go, bool isSet);
  // As SetOutLine for the Gradient mesh effect.
  static void SetTextGriadient(engine::GameObject* go, bool isSet);
  // Renders the camera once into _renderTexture and shows that on the raw image.
  static void SetRawImageTex(engine::RawImage* image, engine::Camera* camera);

  // ---- Models and materials.
  // A missing object raises std::invalid_argument where no other rule is given.
  // The animator controller's first clip of that name; null for a missing animator or no such clip.
  static std::shared_ptr<engine::AnimationClip> GetClip(engine::Animator* animator, const std::string& name);
  // Makes aniClip the default clip and adds it under its own name. (Spelt as the scripts call it.)
  static void SetAnimationClicp(engine::Animation* ani, std::shared_ptr<engine::AnimationClip> aniClip);
  // 0 always animate, 1 cull transform updates, any other value cull completely; nothing for a
  // missing animator.
  static void SetAnimatorCullingModel(engine::Animator* animator, int index);
  // Draws the first skinned model under go (itself included) with the UI shadow shader; `high` and
  // `posZ` set the shader's properties of those names, except the value -999, which leaves one as it is.
  static void SetUIShadow(engine::GameObject* go, float high, float posZ);
  // true: the model is drawn see-through with `_objectAlphaShader` at alphaVal; false: with the
  // player shader. Nothing for a missing object or one without a skinned model under it.
  static void ChangeModelAlphaByTime(bool alphaOrnormal, engine::GameObject* go, float alphaVal);
  // Skins selfSkin to target's bones named in `names` (paths under target, split at ","), in
  // order. A name that finds nothing leaves its entry empty and logs an error with the traceback.
  static void ShareSkeletonInstanceWithName(engine::SkinnedMeshRenderer* selfSkin, engine::GameObject* target,
                                            const std::string& names);
  static void ReleaseHairBones(engine::SkinnedMeshRenderer* selfSkin);
  static void SetMaterialVector(engine::Material* mat, const std::string& name, float x, float y, float z, float w);
  // The float array "_typeArr" and the colour array "_colorArr".
  static void SetMatFloatArray(engine::Material* mat, std::vector<float> typeOffset);
  static void SetMatColorArray(engine::Material* mat, std::vector<glm::vec4> colors);
  // Turns a message into the text logged for it, with the Lua traceback; the Lua host sets it at
  // start. Unset, the message is logged as it is.
  static std::function<std::string(const std::string&)> tracebackHook;

  // ---- Navigation.
  // A one-way link of area 2 from startPoint to endPoint, on a new object named objName under the
  // scene object "OffMeshLinkParent" (made when missing, placed at the origin on every call), with
  // objName + "_Start" and objName + "_End" beside it as its ends. Returns the link object.
  static engine::GameObject* AddOffMeshLink(const glm::vec3& startPoint, const glm::vec3& endPoint,
                                            const std::string& objName);
  // Moves the agent by the offset along the mesh; nothing for a missing agent.
  static void NavMeshAgentMoveByRelative(engine::NavMeshAgent* moveComponent, float x, float y, float z);

  // ---- Files.
  // Paths are file-system paths as Lua gives them. The three writes go through path + "_Temp",
  // flushed and renamed over the target (its folder made when missing), so a failed write leaves
  // the old file as it was and no "_Temp" behind.
  static bool FileExists(const std::string& path);
  // The whole text (without a UTF-8 byte-order mark), or "" when no file is there. A read error is raised.
  static std::string ReadFileText(const std::string& path);
  // The packaged text resource at path, between two engine log lines; a missing one is raised.
  static std::string ReadFileTextByResources(const std::string& path);
  // Nothing for an empty path or text; a failed write is logged (not as an error), never raised.
  static void WriteFileText(const std::string& path, const std::string& text);
  // False for an empty path or missing data, and for a failed write ("FileUtils.WriteFile is Error : "
  // and why, not as an error); empty data writes an empty file.
  static bool WriteFile(const std::string& filePath, const std::optional<std::string>& data);
  // As WriteFile; a failed write is logged as an error: path + ", FileWriteBytes error : " + why.
  static bool FileWriteBytes(const std::string& path, const std::optional<std::string>& bytes);
  // When path is a file: replaces newPath (when there) with it; nothing otherwise, nor when both
  // name the same file. Errors are raised.
  static void MoveFile(const std::string& path, const std::string& newPath);
  // Deletes the file when there is one. Errors are raised.
  static void DeleteFile(const std::string& path);
  // Deletes the folder with everything under it; a failure is swallowed without a log line.
  static void DeleteDirectory(const std::string& dirPath);

  // ---- Asset versions and the in-game asset list.
  // 32 lower-case hexadecimal digits; "" when no file exists at the path. A read error is raised.
  // Shares no state between calls.
  static std::string GetAssetMD5(const std::string& assetName);
  // The name lower-cased unless it is "AssetBundles" in any case, looked up in the packaged MD5 table.
  static std::optional<std::string> ChangeAssetPath(std::string_view name);
  // The updater's server version record: its VersionCode (raised when there is no updater or no
  // record yet) and its PackInfo (none then).
  static std::string GetVersionCode();
  static std::optional<std::string> GetPackInfo();
  // The updater's content server root; raised when there is no updater.
  static std::string GetCdnUrl();
  // "" for an empty name; else the file name without folder and extension, scrambled with the
  // asset-name key as packaged files are named.
  static std::optional<std::string> GetStreamingAssetObfuName(const std::string& assetName);
  // The in-game download service's asset list and file reader, the service found or added on its
  // object on each call (raised when that object is missing). The readers' callback receives the
  // text in a later frame: ReadFile reads a path or address as given, ReadPackFile a packaged file
  // under its scrambled name and bytes.
  static void UpdateAssetInfos(const std::string& assetName, bool isEnd, const std::string& md5, const std::string& size);
  static void SetLocalAssetInfos();
  static void WriteAssetInfoImmediately(bool isForce);
  static void SetWriteAssetInfoSizeLimit(float limitSize);
  static void SetWriteAssetInfoCount(int32_t count);
  static void ReadFile(const std::string& path, std::function<void(const std::string& text)> callback);
  static void ReadPackFile(const std::string& path, std::function<void(const std::string& text)> callback);
  static void ClearServerAssetInfoFile();

  // ---- Text, cipher and web.
  // UTF-8 decoding and encoding; ill-formed parts become U+FFFD.
  static std::string BytesToStr(std::string_view bytes);
  static std::string StrToBytes(std::string_view str);
  // Base64 to text in the named code page (StringEncrypt's conversion).
  static std::string Base64Decode(std::string_view info, std::string_view code_type);
  // DES-CBC with PKCS7 padding over the UTF-8 bytes, as standard Base64. The key's ASCII bytes (one
  // "?" for each UTF-16 unit of a character outside ASCII) are both the key and the IV. None when
  // str or key is empty; a key that is not 8 bytes, a text that is not Base64, or a cipher text that
  // is not whole blocks with valid padding is raised.
  static std::optional<std::string> EncryptStr(std::string_view str, std::string_view key);
  static std::optional<std::string> DecryptStr(std::string_view str, std::string_view key);
  // A POST of data's bytes to url with the header pair list "name,value,name,value" (empty: no
  // headers). None for an odd number of pieces; a name given twice (in any case) or one the web
  // request refuses (empty, or holding ":", CR, LF or NUL, or a value holding CR, LF or NUL) is
  // raised. The download object starts at once; the web request is returned unsent.
  static std::shared_ptr<engine::WWW> GetWWWObj(const std::string& url, const std::string& data, const std::string& headers);
  static std::shared_ptr<engine::WebRequest> GetEngineWebRequestObj(const std::string& url, const std::string& data,
                                                                    const std::string& headers);
};

}  // namespace Assets::Code::_Manager
