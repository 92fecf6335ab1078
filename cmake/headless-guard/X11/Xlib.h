#error "the headless core (QUORVEL_CORE_FOLDERS) must not use X11, OpenGL or SDL; move this code to a graphics folder"
