// Object is the base of everything the engine owns and names: scene objects, components
// and assets. Each object has an id that is never reused and a slot in the handle table,
// so that a Ref<T> held anywhere reads as null once its target is gone.
// Scene objects and components are owned by the Scene; assets by shared pointers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace Pellor {

class ClassInfo;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects live in the object heap, laid out in the order they are made.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;
    static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    // Never reused within a process.
    uint64_t GetInstanceID() const { return m_Id; }
    const std::string& name() const { return m_Name; }
    virtual void setName(std::string n) { m_Name = std::move(n); }

    // The most derived described class; Object itself when a class has no description.
    virtual const ClassInfo& GetClass() const;
    static const ClassInfo& StaticClass();

    // True from Destroy() until the object is really freed at the end of the frame.
    bool IsDestroying() const { return m_Destroying; }

    uint32_t handleIndex() const { return m_HandleIndex; }
    uint32_t handleGeneration() const { return m_HandleGeneration; }

protected:
    friend class Scene;
    bool m_Destroying = false;

private:
    uint64_t m_Id;
    uint32_t m_HandleIndex;
    uint32_t m_HandleGeneration;
    std::string m_Name;
};

// The handle table: a slot per living object, with a generation that changes when the
// slot is freed. Main thread only, like the scene.
namespace Handles {
Object* Resolve(uint32_t index, uint32_t generation);
// The generation word of a used slot, which stays where it is for the life of the process:
// a holder of (index, generation) may compare it to tell whether its object still lives.
const std::atomic<uint32_t>* GenerationOf(uint32_t index);
size_t LiveCount();
}  // namespace Handles

// A checked handle. Copying it is free; Get() is one bounds test and one compare.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* obj) {  // NOLINT: implicit, as a pointer converts
        if (obj) {
            m_Index = obj->handleIndex();
            m_Generation = obj->handleGeneration();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : m_Index(other.rawIndex()), m_Generation(other.rawGeneration()) {}

    T* Get() const {
        if (m_Generation == 0) return nullptr;
        return static_cast<T*>(Handles::Resolve(m_Index, m_Generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    // True when the handle was never set; false for one whose target has gone.
    bool IsEmpty() const { return m_Generation == 0; }
    void Reset() { m_Index = m_Generation = 0; }

    friend bool operator==(const Ref& a, const Ref& b) {
        return a.m_Index == b.m_Index && a.m_Generation == b.m_Generation;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.IsNull(); }

    uint32_t rawIndex() const { return m_Index; }
    uint32_t rawGeneration() const { return m_Generation; }
    static Ref FromRaw(uint32_t index, uint32_t generation) {
        Ref r;
        r.m_Index = index;
        r.m_Generation = generation;
        return r;
    }

private:
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;
};

// A Ref<T> may be cast down when the target is of that class.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace Pellor
