#pragma once
#include "engine/core/Object.h"  // Ref<T>, which a header may hold without T's definition

// The classes of engine/core by name, for headers that only pass them around (a reference, a pointer, a
// Ref<T> member, a builder's signature). Including this in place of a class's own header keeps a change to
// that header from rebuilding everything that includes this one.
namespace engine {

class Component;
class GameObject;
class Transform;
class Scene;
class SceneManager;
class Engine;
class PrefabRegistry;
class Routine;
struct Coroutine;

}  // namespace engine
