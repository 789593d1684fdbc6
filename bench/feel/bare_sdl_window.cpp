// The peer of the program as a player feels it: a bare SDL program that opens the same window
// (640 x 480, OpenGL, swap interval 1) and presents a 640 x 480 frame at 60 frames per second
// through one texture upload and one quad, paced by SDL_Delay to absolute 16.67 ms deadlines,
// until its window is closed or its time (seconds, the first argument, 10 by default) is up.
// The figures are taken from outside by measure_feel.py (start, processor time, intervals).
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The few GL 1.1 entry points it uses, through SDL like the program's own.
struct Gl {
    void (*GenTextures)(GLsizei, GLuint*);
    void (*BindTexture)(GLenum, GLuint);
    void (*TexParameteri)(GLenum, GLenum, GLint);
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void (*TexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
    void (*Enable)(GLenum);
    void (*Begin)(GLenum);
    void (*End)();
    void (*TexCoord2f)(GLfloat, GLfloat);
    void (*Vertex2f)(GLfloat, GLfloat);
};

template <typename F>
void Load(F*& to, const char* name)
{
    to = reinterpret_cast<F*>(SDL_GL_GetProcAddress(name));
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    Gl gl{};
    Load(gl.GenTextures, "glGenTextures");
    Load(gl.BindTexture, "glBindTexture");
    Load(gl.TexParameteri, "glTexParameteri");
    Load(gl.TexImage2D, "glTexImage2D");
    Load(gl.TexSubImage2D, "glTexSubImage2D");
    Load(gl.Enable, "glEnable");
    Load(gl.Begin, "glBegin");
    Load(gl.End, "glEnd");
    Load(gl.TexCoord2f, "glTexCoord2f");
    Load(gl.Vertex2f, "glVertex2f");
    if (gl.GenTextures == nullptr || gl.Begin == nullptr || gl.Vertex2f == nullptr || gl.TexSubImage2D == nullptr) {
        return 1;
    }
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.Enable(GL_TEXTURE_2D);
    std::vector<std::uint32_t> frame(640 * 480);
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const double period = 1000.0 / 60.0;
    bool running = true;
    for (std::uint64_t n = 1; running; ++n) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                running = false;
            }
        }
        // A moving band, so every frame differs as a game's do.
        for (int y = 0; y < 480; ++y) {
            const std::uint32_t colour = ((y + static_cast<int>(n)) & 64) != 0 ? 0x00406080u : 0x00102030u;
            for (int x = 0; x < 640; ++x) {
                frame[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = colour;
            }
        }
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 640, 480, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
        gl.Begin(GL_QUADS);
        const GLfloat corners[4][4] = {{0, 1, -1, -1}, {1, 1, 1, -1}, {1, 0, 1, 1}, {0, 0, -1, 1}};
        for (const auto& c : corners) {
            gl.TexCoord2f(c[0], c[1]);
            gl.Vertex2f(c[2], c[3]);
        }
        gl.End();
        SDL_GL_SwapWindow(window);
        const double elapsed = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
        if (elapsed >= seconds * 1000.0) {
            break;
        }
        const double wait = static_cast<double>(n) * period - elapsed;
        if (wait >= 1.0) {
            SDL_Delay(static_cast<std::uint32_t>(wait));
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
