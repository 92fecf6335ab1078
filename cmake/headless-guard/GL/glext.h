#error "the headless core (QUORVEL_CORE_FOLDERS) must not use OpenGL or SDL; move this code to a graphics folder"
