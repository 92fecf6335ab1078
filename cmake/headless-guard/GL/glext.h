#error "the headless core library (QUORVEL_CORE_FOLDERS in src/CMakeLists.txt) must not use OpenGL or SDL; move this code into a graphics folder (QUORVEL_GFX_FOLDERS)"
