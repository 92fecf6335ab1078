#error "the headless core library must not use OpenGL or SDL; move this file into a graphics folder"
