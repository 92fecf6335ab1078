#error "the headless core library must not use X11, OpenGL or SDL; move this file into a graphics folder"
