// Inside the library: the method descriptions of one interface, collected from its
// declaration (interface_declaration.hpp) in the shape that registerInterface takes.
#pragma once

#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/interface_registration.hpp"

#include <deque>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace com::dax::mirl::hierarchy::detail {

class MethodTable {
public:
    // One parameter of type T; its direction follows from the type.
    template <class T> uno::ParameterSpec parameter(const char* name) {
        using Described = uno::UnoTypeOf<T>;
        m_usedTypes.push_back(&Described::build);
        constexpr bool out = uno::isOutParameter<T>;
        return {Described::typeClass, Described::name(), name, !out, out};
    }

    // The next method, at the next position.
    template <class Result, class Raises>
    void addMethod(const char* name, std::initializer_list<uno::ParameterSpec> parameters) {
        using Described = uno::UnoTypeOf<Result>;
        m_usedTypes.push_back(&Described::build);
        const std::vector<uno::ParameterSpec>& p = m_parameterStore.emplace_back(parameters);
        const std::vector<const char*>& e = m_exceptionStore.emplace_back(namesOf(Raises{}));
        addExceptionTypes(Raises{});
        m_methodList.push_back({name, false, Described::typeClass, Described::name(),
                                p.empty() ? nullptr : p.data(), static_cast<int32_t>(p.size()),
                                e.data(), static_cast<int32_t>(e.size())});
    }

    const uno::MethodSpec* methods() const noexcept { return m_methodList.data(); }
    int32_t count() const noexcept { return static_cast<int32_t>(m_methodList.size()); }

    // Builds, through their getters, the types the methods use, in the order they are
    // first named.
    void buildUsedTypes() const {
        for (void (*build)() : m_usedTypes)
            build();
    }

private:
    template <class E> static void buildException() {
        // Named in exception lists only; no description of its own.
        if constexpr (!std::is_same_v<E, uno::RuntimeException>)
            uno::typeOf<E>();
    }
    template <class... E> static std::vector<const char*> namesOf(uno::Raises<E...>) {
        return {uno::ExceptionName<E>::value...};
    }
    template <class... E> void addExceptionTypes(uno::Raises<E...>) {
        (m_usedTypes.push_back(&buildException<E>), ...);
    }

    // Deques, so that the arrays the descriptions point into never move.
    std::deque<std::vector<uno::ParameterSpec>> m_parameterStore;
    std::deque<std::vector<const char*>> m_exceptionStore;
    std::vector<uno::MethodSpec> m_methodList;
    std::vector<void (*)()> m_usedTypes;
};

} // namespace com::dax::mirl::hierarchy::detail
