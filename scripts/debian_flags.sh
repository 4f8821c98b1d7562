# Sourced by build_matrix.sh and package_test.sh: the compiler and linker
# flags of a Debian package build, as dpkg-buildflags gives them (with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all unless it is set: _FORTIFY_SOURCE,
# the stack protector, control-flow protection, relro and bindnow), exported
# as CFLAGS, CXXFLAGS, CPPFLAGS and LDFLAGS. CMake reads CFLAGS, CXXFLAGS and
# LDFLAGS from the environment but not CPPFLAGS, so CPPFLAGS is also added to
# the compiler flags, as debhelper does. The flags are taken in the source
# tree, whose path -ffile-prefix-map takes out of the build's output.
debian_flags() {
  local source_tree=$1
  export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
  export CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
  CFLAGS=$(cd "$source_tree" && dpkg-buildflags --get CFLAGS)
  CXXFLAGS=$(cd "$source_tree" && dpkg-buildflags --get CXXFLAGS)
  CPPFLAGS=$(cd "$source_tree" && dpkg-buildflags --get CPPFLAGS)
  LDFLAGS=$(cd "$source_tree" && dpkg-buildflags --get LDFLAGS)
  CFLAGS="$CFLAGS $CPPFLAGS"
  CXXFLAGS="$CXXFLAGS $CPPFLAGS"
}
