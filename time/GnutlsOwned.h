// A GnuTLS object owned for a scope: made by the library's init call,
// freed by its own free call when the owner goes.
#pragma once

#include <memory>
#include <type_traits>

template <typename Handle, void (*Free)(Handle)>
struct GnutlsFree {
    void operator()(Handle handle) const { Free(handle); }
};

template <typename Handle, void (*Free)(Handle)>
using GnutlsOwned = std::unique_ptr<std::remove_pointer_t<Handle>, GnutlsFree<Handle, Free>>;

// The object init(&handle, arguments...) makes; null where it reports an error.
template <typename Owned, typename Init, typename... Arguments>
Owned MadeByGnutls(Init init, Arguments... arguments)
{
    typename Owned::pointer handle = nullptr;
    return Owned(init(&handle, arguments...) < 0 ? nullptr : handle);
}
