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
  # Optimised, as libFuzzer advises: unoptimised code runs four to five times fewer
  # inputs per second, and the sanitizers still report every fault. The undefined-
  # behaviour checks make even the one-line bounded readers look costly to the inliner;
  # left as calls, each keeps its own comparison tracing and stack-depth bookkeeping. A
  # higher threshold inlines them: about a fifth off the cost of an MDC fuzz input, for
  # a sanitizer build that takes about half as long again.
  add_compile_options(-fsanitize=fuzzer-no-link -O2 -mllvm -inline-threshold=800)
endif()
