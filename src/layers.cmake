# The layers of src/ and what each builds on directly. A layer may include its own headers and
# those of every layer it builds on, directly or through another, and nothing else:
# src/CMakeLists.txt makes each layer a library that sees only those headers (an upward include
# does not compile), and the include_layers test checks every source against the same table.
#
#   platform        the machine: screen, text, drawing, tones, keys, random, clock
#   platform/sdl    the desktop's backend (SDL only here)
#   platform/web    the page's backend
#   ui              the screens' shared helpers: menu cursor, the key that ends a message,
#                   the status line
#   career          the record everything reads, the session, rating, shared tables
#   graphics        pictures as step tables and their interpreter
#   game            start-up, garage
#   racing, shops   the screens, side by side: neither includes the other
#   flow            the screen table and the loop
#   app             the mains, the replay tool, the port's options, settings, kept careers
set(KIIHDYTYS_LAYERS platform platform/sdl platform/web ui career graphics game racing shops flow
    app)
set(KIIHDYTYS_LAYER_DEPS_platform)
set(KIIHDYTYS_LAYER_DEPS_platform/sdl platform)
set(KIIHDYTYS_LAYER_DEPS_platform/web platform)
set(KIIHDYTYS_LAYER_DEPS_ui platform)
set(KIIHDYTYS_LAYER_DEPS_career platform)
set(KIIHDYTYS_LAYER_DEPS_graphics career)
set(KIIHDYTYS_LAYER_DEPS_game graphics ui)
set(KIIHDYTYS_LAYER_DEPS_racing game)
set(KIIHDYTYS_LAYER_DEPS_shops game)
set(KIIHDYTYS_LAYER_DEPS_flow racing shops)
set(KIIHDYTYS_LAYER_DEPS_app flow platform/sdl platform/web)

# Every layer that `layer` builds on, directly or not, into `out`.
function(kiihdytys_layers_below layer out)
  set(below)
  set(todo ${KIIHDYTYS_LAYER_DEPS_${layer}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST below)
      list(APPEND below ${next})
      list(APPEND todo ${KIIHDYTYS_LAYER_DEPS_${next}})
    endif()
  endwhile()
  set(${out} ${below} PARENT_SCOPE)
endfunction()
