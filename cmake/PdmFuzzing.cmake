# Instrumentation for the fuzz targets in fuzzing/: every library of the build is compiled with
# libFuzzer's coverage hooks and with AddressSanitizer and UndefinedBehaviorSanitizer, which stop
# at the first fault they see. libFuzzer comes with clang only. Qt stays the system's, without
# instrumentation.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PDM_FUZZ needs clang (CXX=clang++); ${CMAKE_CXX_COMPILER_ID} has no libFuzzer")
endif()

# UndefinedBehaviorSanitizer's check of calls through function pointers is left out: clang 14
# cannot compile coroutines (the server's HTTP side) with it.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# Asio (Boost 1.74) turns co_await on for clang only through <experimental/coroutine>, which
# libstdc++ does not have; clang has the C++20 coroutines of <coroutine> that it needs.
add_compile_definitions(BOOST_ASIO_HAS_CO_AWAIT=1)
