#pragma once
// Forward declarations of the engine's public classes, for headers that
// name them only through pointers and references. Written by
// tools/engine_includes.py from the public headers; each group names the
// header that defines its classes. Vec2, Vec3, Vec4, Quat and Color are
// aliases of GLM types: include engine/Math.h for them.

namespace engine {

// engine/Animator.h
class Animator;
struct AnimatorCondition;
struct AnimatorParameter;
struct AnimatorTransition;

// engine/Assets.h
struct AudioClip;
struct CallBinding;
struct Template;

// engine/Audio.h
class AudioListener;
class AudioSource;

// engine/Camera.h
class Camera;
class LensFlare;
struct Material;
class MotionBlur;
class Renderer;

// engine/Clock.h
struct DateTime;

// engine/Component.h
struct Collision;
class Component;
struct ContactPoint;

// engine/Events.h
template <class E>
class Channel;
class Subscription;

// engine/Handle.h
template <class T>
class Handle;
class HandleTable;

// engine/Input.h
struct Touch;
class TouchControlsKit;

// engine/Localization.h
class Localize;

// engine/Object.h
class GameObject;
class SharedText;
class Transform;
class TransformRef;

// engine/Physics.h
class BoxCollider;
class CapsuleCollider;
class Collider;
struct ColliderShape;
class Rigidbody;
class SphereCollider;

// engine/Prefs.h
class Prefs;

// engine/Reflect.h
struct ClassInfo;
struct ClassRegistrar;
struct FieldInfo;
struct NeedInfo;
struct OpInfo;
struct RecordField;
struct RecordInfo;
template <class T>
class RecordReflector;
template <class T>
class Reflector;
struct StaticInfo;
struct StaticOpInfo;
struct TypeDesc;

// engine/Routine.h
struct NextFrame;
class Routine;
struct Wait;
struct WaitRealtime;

// engine/SceneLoader.h
class SceneLoader;

// engine/Value.h
struct Value;

// engine/Web.h
class WebRequest;

// engine/Widgets.h
class Button;
class Dropdown;
class Image;
struct OverlayItem;
class OverlayLabel;
struct OverlayStyle;
class PanelSwitch;
struct Rect;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
template <class... Args>
class UIEvent;
class VerticalLayoutGroup;

// engine/World.h
class Scene;
struct SceneEntry;
class World;
class WorldModule;

}  // namespace engine
