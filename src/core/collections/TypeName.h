// The readable full name of a C++ type, namespaces joined by ".", as the containers and
// pools print it in their messages ("TStack<Varnix.ProtocalData> is Full[512]"). Handles
// (pointers, shared and unique pointers, checked refs) are named after what they hold.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/object/Object.h"

namespace Varnix {

namespace detail {
std::string ReadableTypeName(const std::type_info& type);

template <typename T>
struct Pointee {
    using type = T;
};
template <typename T>
struct Pointee<T*> : Pointee<std::remove_cv_t<T>> {};
template <typename T>
struct Pointee<std::shared_ptr<T>> : Pointee<std::remove_cv_t<T>> {};
template <typename T, typename D>
struct Pointee<std::unique_ptr<T, D>> : Pointee<std::remove_cv_t<T>> {};
template <typename T>
struct Pointee<Pellor::Ref<T>> : Pointee<std::remove_cv_t<T>> {};
}  // namespace detail

template <typename T>
std::string TypeFullName() {
    return detail::ReadableTypeName(typeid(typename detail::Pointee<std::remove_cvref_t<T>>::type));
}

}  // namespace Varnix
