# Options shared by every target of a build.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(WIN32)
  # Everything links statically so it imports only Windows system DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()

find_package(ZLIB REQUIRED)

if(ORVELA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORVELA_FUZZ)
  # Coverage for the whole core; the fuzz targets add the libFuzzer driver themselves.
  # Optimised a little, as libFuzzer advises: unoptimised code runs four to five times
  # fewer inputs per second, and the sanitizers still report every fault.
  add_compile_options(-fsanitize=fuzzer-no-link -O1)
endif()
